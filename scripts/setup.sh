#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, test and benchmark qxset
# and to package it: the compilers and libraries, tmux and python3 for the
# end-to-end tests, mandoc and groff for the manual pages' lint, dpkg-dev for
# the package's library dependencies (dpkg-shlibdeps), dialog for the
# benchmark's reference, and the print program's libraries, fonts, CUPS and
# poppler tools; gettext's msgfmt for the print program's message catalogue.
set -euo pipefail
need=()
for pkg in cmake ninja-build g++ clang libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev tmux locales \
           libclang-rt-14-dev python3 mandoc groff-base dpkg-dev dialog x11-utils gettext \
           pkg-config libcairo2-dev libfontconfig-dev libfreetype-dev libcups2-dev cups-daemon cups-client \
           poppler-utils fonts-ipaexfont-gothic fonts-ipaexfont-mincho fonts-ipafont-gothic fonts-ipafont-mincho \
           fonts-motoya-l-maruberi fonts-klee \
           fonts-aoyagi-kouzan-t fonts-kouzan-mouhitsu; do
  # Installed, not merely known to dpkg (a removed package keeps its status).
  [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" = "install ok installed" ] || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "qxset needs these packages: ${need[*]} (run as root: apt-get install ${need[*]})" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need[@]}" >/dev/null
fi
# The Japanese locales: UTF-8 for the print program's messages, EUC-JP and
# Shift-JIS for the terminal tests of those screens (skipped where missing).
if [ "$(id -u)" -eq 0 ]; then
  for pair in ja_JP.UTF-8:UTF-8 ja_JP.eucJP:EUC-JP ja_JP.SJIS:SHIFT_JIS; do
    name=${pair%%:*}
    locale -a 2>/dev/null | grep -qix "$name" ||
      localedef -f "${pair#*:}" -i ja_JP "$name" --no-warnings=ascii 2>/dev/null || true
  done
fi
