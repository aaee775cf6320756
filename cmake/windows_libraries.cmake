# The third-party libraries of the Windows build, as scripts/windows-libs leaves
# them in QUORVEL_WINDOWS_LIBS, under the target names the Linux build gets from
# pkg-config and CMake's own modules, so the layers link them alike.
set(QUORVEL_WINDOWS_LIBS ${PROJECT_BINARY_DIR}/libs/prefix CACHE PATH "Where scripts/windows-libs installed the Windows libraries")
if(NOT EXISTS ${QUORVEL_WINDOWS_LIBS}/lib/libpcre2-8.a)
  message(FATAL_ERROR "No Windows libraries in ${QUORVEL_WINDOWS_LIBS}: run scripts/windows-libs ${PROJECT_BINARY_DIR} first")
endif()

# quorvel_windows_library(TARGET FILE [DEFINITIONS...]): a static library and the prefix's headers.
function(quorvel_windows_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${QUORVEL_WINDOWS_LIBS}/lib/${file}
    INTERFACE_INCLUDE_DIRECTORIES ${QUORVEL_WINDOWS_LIBS}/include
    INTERFACE_COMPILE_DEFINITIONS "${ARGN}")
endfunction()

quorvel_windows_library(PkgConfig::PCRE2 libpcre2-8.a PCRE2_STATIC)
quorvel_windows_library(SQLite::SQLite3 libsqlite3.a)
quorvel_windows_library(PkgConfig::QRENCODE libqrencode.a)
# The Linux build names libcsv by its file; here that file is the prefix's.
set(CSV_LIBRARY ${QUORVEL_WINDOWS_LIBS}/lib/libcsv.a)
set(CSV_INCLUDE_DIR ${QUORVEL_WINDOWS_LIBS}/include)

# nlohmann-json's headers alone, never the machine's /usr/include.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${QUORVEL_WINDOWS_LIBS}/../nlohmann-json/include)

set(GTest_DIR ${QUORVEL_WINDOWS_LIBS}/lib/cmake/GTest)
