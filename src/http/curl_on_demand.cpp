// libcurl and the libraries it pulls in (two TLS stacks, Kerberos, LDAP, SSH,
// PKCS#11…) cost the window about a fifth of its start and 5 MiB of resident
// memory when linked, yet a start that reads a local catalogue makes no
// request at all. So this layer does not link libcurl: these definitions of
// the libcurl functions it calls open the library at the first call and
// forward to it. The first call comes from a worker thread (the catalogue
// download or a generation), never from the window's first frame.
#define CURL_DISABLE_TYPECHECK  // its checking macros would rename the definitions below
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>

namespace {

void* curl_library() {
  // Immediate binding, as the linked library had; the static makes the first
  // opening safe from several threads.
  static void* const handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  return handle;
}

template <typename Function>
Function* curl_function(const char* name) {
  void* handle = curl_library();
  return handle ? reinterpret_cast<Function*>(dlsym(handle, name)) : nullptr;
}

using AnyFunction = void (*)();

}  // namespace

// Without the library every call that starts it or makes a handle fails, so
// the calls that take a handle are never reached.
#define QUORVEL_FORWARD(result, name, failed, parameters, arguments) \
  extern "C" result name parameters {                                \
    static auto* const real = curl_function<decltype(name)>(#name);  \
    return real ? real arguments : failed;                           \
  }
#define QUORVEL_FORWARD_VOID(name, parameters, arguments)           \
  extern "C" void name parameters {                                 \
    static auto* const real = curl_function<decltype(name)>(#name); \
    if (real) real arguments;                                       \
  }

QUORVEL_FORWARD(CURLcode, curl_global_init, CURLE_FAILED_INIT, (long flags), (flags))
QUORVEL_FORWARD(CURL*, curl_easy_init, nullptr, (), ())
QUORVEL_FORWARD_VOID(curl_easy_cleanup, (CURL * handle), (handle))
QUORVEL_FORWARD_VOID(curl_free, (void* pointer), (pointer))
QUORVEL_FORWARD(CURLM*, curl_multi_init, nullptr, (), ())
QUORVEL_FORWARD(CURLMcode, curl_multi_add_handle, CURLM_INTERNAL_ERROR, (CURLM * multi, CURL* easy),
                (multi, easy))
QUORVEL_FORWARD(CURLMcode, curl_multi_remove_handle, CURLM_INTERNAL_ERROR, (CURLM * multi, CURL* easy),
                (multi, easy))
QUORVEL_FORWARD(CURLMcode, curl_multi_cleanup, CURLM_INTERNAL_ERROR, (CURLM * multi), (multi))
QUORVEL_FORWARD(CURLMsg*, curl_multi_info_read, nullptr, (CURLM * multi, int* queued), (multi, queued))
QUORVEL_FORWARD(CURLMcode, curl_multi_perform, CURLM_INTERNAL_ERROR, (CURLM * multi, int* running),
                (multi, running))
QUORVEL_FORWARD(CURLMcode, curl_multi_poll, CURLM_INTERNAL_ERROR,
                (CURLM * multi, curl_waitfd extra[], unsigned extra_count, int timeout_ms, int* ready),
                (multi, extra, extra_count, timeout_ms, ready))
QUORVEL_FORWARD(CURLMcode, curl_multi_wakeup, CURLM_INTERNAL_ERROR, (CURLM * multi), (multi))
QUORVEL_FORWARD(curl_slist*, curl_slist_append, nullptr, (curl_slist * list, const char* line), (list, line))
QUORVEL_FORWARD_VOID(curl_slist_free_all, (curl_slist * list), (list))
QUORVEL_FORWARD(time_t, curl_getdate, -1, (const char* text, const time_t* unused), (text, unused))
QUORVEL_FORWARD(CURLU*, curl_url, nullptr, (), ())
QUORVEL_FORWARD_VOID(curl_url_cleanup, (CURLU * url), (url))
QUORVEL_FORWARD(CURLUcode, curl_url_get, CURLUE_OUT_OF_MEMORY,
                (CURLU * url, CURLUPart part, char** value, unsigned flags), (url, part, value, flags))
QUORVEL_FORWARD(CURLUcode, curl_url_set, CURLUE_OUT_OF_MEMORY,
                (CURLU * url, CURLUPart part, const char* value, unsigned flags), (url, part, value, flags))

// The option's number says the type of its one argument.
extern "C" CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
  static auto* const real = curl_function<decltype(curl_easy_setopt)>("curl_easy_setopt");
  if (!real) return CURLE_FAILED_INIT;
  va_list arguments;
  va_start(arguments, option);
  CURLcode result = CURLE_OK;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = real(handle, option, va_arg(arguments, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    result = real(handle, option, va_arg(arguments, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    result = real(handle, option, va_arg(arguments, AnyFunction));
  } else if (option < CURLOPTTYPE_BLOB) {
    result = real(handle, option, va_arg(arguments, curl_off_t));
  } else {
    result = real(handle, option, va_arg(arguments, void*));
  }
  va_end(arguments);
  return result;
}

// Every piece of information is written through the one pointer given.
extern "C" CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  static auto* const real = curl_function<decltype(curl_easy_getinfo)>("curl_easy_getinfo");
  if (!real) return CURLE_FAILED_INIT;
  va_list arguments;
  va_start(arguments, info);
  void* target = va_arg(arguments, void*);
  va_end(arguments);
  return real(handle, info, target);
}
