# Run at install time, when the prefix the host lands under is known: writes
# the host manifests, which must name the host by its absolute path. Only a
# system install (prefix /usr, as in the package) writes them where every
# user's browser looks; for any other prefix, README tells where a user puts them.
set(QUORVEL_HOST_PATH "${CMAKE_INSTALL_PREFIX}/lib/quorvel/quorvel-native-host")
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(STATUS "Host manifests: not installed for a prefix other than /usr; README tells where they go")
  return()
endif()
foreach(browser chromium firefox)
  configure_file(${QUORVEL_DIST_BROWSER}/${browser}-host.json.in
                 ${QUORVEL_MANIFEST_STAGE}/${browser}/io.github.quorvel.quorvel.json @ONLY)
endforeach()
file(INSTALL ${QUORVEL_MANIFEST_STAGE}/chromium/io.github.quorvel.quorvel.json
     DESTINATION /etc/chromium/native-messaging-hosts)
file(INSTALL ${QUORVEL_MANIFEST_STAGE}/firefox/io.github.quorvel.quorvel.json
     DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/mozilla/native-messaging-hosts)
