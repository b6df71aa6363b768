# Where an install puts the host's settings file: the kyn-list directory of
# the install's sysconfdir, worked out from the prefix the install is given
# as GNUInstallDirs works out CMAKE_INSTALL_FULL_SYSCONFDIR from the
# configured one: PREFIX/etc, but /etc for the prefixes / and /usr (the
# package's) and /etc/opt/NAME for /opt/NAME; a sysconfdir given as an
# absolute path stays as it is.
#
# At configure time the full sysconfdir is already fixed, so
# `cmake --install --prefix P` would write the host's /etc; the install
# includes this file instead and calls kyn_host_settings_place with the
# prefix it was given. The same rule names the package's conffile.
function(kyn_host_settings_place variable prefix sysconfdir)
  if(IS_ABSOLUTE "${sysconfdir}")
    set(place "${sysconfdir}")
  elseif(prefix STREQUAL "/" OR prefix MATCHES "^/usr/?$")
    set(place "/${sysconfdir}")
  elseif(prefix MATCHES "^/opt/" AND NOT prefix MATCHES "^/opt/homebrew/")
    set(place "/${sysconfdir}${prefix}")
  else()
    set(place "${prefix}/${sysconfdir}")
  endif()
  set(${variable} "${place}/kyn-list" PARENT_SCOPE)
endfunction()
