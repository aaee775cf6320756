# Debian's hardening flags for every build, so a plain build is hardened as the
# package is: fortify, stack protector, format checks, PIE, RELRO and immediate
# binding. The flags come from dpkg-buildflags, so they follow what Debian
# means by hardening=+all on this machine. The sanitizer and fuzz builds leave
# them out: fortified calls bypass AddressSanitizer's interceptors. The Windows
# build takes the same compiler checks and the PE linker's own protections;
# RELRO, immediate binding and PIE exist only for ELF.
include(CMakeDependentOption)
include(CheckPIESupported)

cmake_dependent_option(QUORVEL_HARDEN "Build with Debian's hardening flags (dpkg-buildflags hardening=+all)" ON
                       "NOT QUORVEL_SANITIZE;NOT QUORVEL_FUZZ" OFF)

# One dpkg-buildflags variable as a list of flags, without what the build type
# decides (optimisation, debug information) or what only serves reproducible
# packages (path maps, which would also defeat the shared compiler cache).
function(quorvel_dpkg_buildflags variable out)
  find_program(QUORVEL_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT QUORVEL_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "QUORVEL_HARDEN needs dpkg-buildflags (Debian package dpkg-dev); "
                        "install it with scripts/install-deps or configure with -DQUORVEL_HARDEN=OFF")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${QUORVEL_DPKG_BUILDFLAGS} --get ${variable}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${variable} failed: ${status}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|f[a-z-]*prefix-map=.*)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

if(QUORVEL_HARDEN AND WIN32)
  # MinGW's fortified calls and the stack protector both need libssp, which
  # the compiler driver links when it sees the flag at link time too.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2> -fstack-protector-strong -Wformat
                      -Werror=format-security)
  add_link_options(-fstack-protector-strong LINKER:--dynamicbase,--nxcompat,--high-entropy-va)
  message(STATUS "Hardening: fortify, stack protector, ASLR (dynamicbase, high-entropy-va), DEP (nxcompat)")
elseif(QUORVEL_HARDEN)
  quorvel_dpkg_buildflags(CPPFLAGS preprocessor_flags)
  quorvel_dpkg_buildflags(CXXFLAGS compiler_flags)
  quorvel_dpkg_buildflags(LDFLAGS linker_flags)
  # glibc warns that _FORTIFY_SOURCE needs optimisation, and -Werror would stop
  # an unoptimised Debug build on that warning.
  foreach(flag IN LISTS preprocessor_flags)
    if(flag MATCHES "^-D_FORTIFY_SOURCE")
      add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
    else()
      add_compile_options(${flag})
    endif()
  endforeach()
  add_compile_options(${compiler_flags})
  add_link_options(${linker_flags})
  # Debian's compilers make position-independent executables by default, so
  # dpkg-buildflags may say nothing about PIE; ask for it on every compiler.
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  message(STATUS "Hardening: ${preprocessor_flags} ${compiler_flags} ${linker_flags} PIE")
endif()
