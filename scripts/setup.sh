#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks. With no argument: what building
# and running qxset and its print program need (the compiler, CMake and Ninja,
# curses, the print program's libraries (cairo, fontconfig, FreeType, CUPS,
# ICU for the layout's Unicode properties,
# libchafa for its preview in the terminal), its Japanese fonts and the broad
# faces characters fall back to (Noto CJK, DejaVu, Symbola), and gettext's
# msgfmt for the print program's message catalogue); ./run.sh
# runs this. With --test: that and what testing, benchmarking and packaging
# need on top (GoogleTest and Google Benchmark, clang and its fuzzing run-time,
# tmux and python3 for the end-to-end tests, mandoc and groff for the manual
# pages' lint, dpkg-dev for the package's library dependencies, dialog and
# x11-utils for the benchmark's references (and cups-filters: its text filter), luit (x11-utils) with its character
# set tables (xfonts-encodings) for the EUC-JP terminal test, a CUPS scheduler and client and
# poppler tools for the spooling tests, xterm, Xvfb and ImageMagick for the
# preview's test in a graphics terminal, and the Japanese locales that are not
# UTF-8); ./test.sh and CI run this.
set -euo pipefail
mode=run
case "${1:-}" in
  "") ;;
  --test) mode=test ;;
  *) echo "usage: scripts/setup.sh [--test]" >&2; exit 2 ;;
esac
run_packages=(cmake ninja-build g++ libncurses-dev pkg-config libcairo2-dev libfontconfig-dev libfreetype-dev libicu-dev
              libcups2-dev libchafa-dev gettext fonts-ipaexfont-gothic fonts-ipaexfont-mincho fonts-ipafont-gothic fonts-ipafont-mincho
              fonts-motoya-l-maruberi fonts-klee fonts-aoyagi-kouzan-t fonts-kouzan-mouhitsu
              fonts-noto-cjk fonts-dejavu-core fonts-symbola)
test_packages=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev tmux locales python3
               mandoc groff-base dpkg-dev dialog x11-utils xfonts-encodings cups-daemon cups-client poppler-utils
               xterm xvfb imagemagick x11-apps cups-filters)
wanted=("${run_packages[@]}")
[ "$mode" = run ] || wanted+=("${test_packages[@]}")
need=()
for pkg in "${wanted[@]}"; do
  # Installed, not merely known to dpkg (a removed package keeps its status).
  [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" = "install ok installed" ] || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    purpose="be built and run"
    [ "$mode" = run ] || purpose="be built and tested"
    echo "qxset needs these packages to $purpose: ${need[*]} (run as root: apt-get install ${need[*]})" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need[@]}" >/dev/null
fi
# The Japanese locales: UTF-8 for the print program's messages in its tests,
# EUC-JP and Shift-JIS for the terminal tests of those screens (skipped where
# they are missing).
if [ "$mode" = test ] && [ "$(id -u)" -eq 0 ]; then
  for pair in ja_JP.UTF-8:UTF-8 ja_JP.eucJP:EUC-JP ja_JP.SJIS:SHIFT_JIS; do
    name=${pair%%:*}
    locale -a 2>/dev/null | grep -qix "$name" ||
      localedef -f "${pair#*:}" -i ja_JP "$name" --no-warnings=ascii 2>/dev/null || true
  done
fi
