#!/usr/bin/env bash
# Installs every Debian package Swish needs to build, run and test.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  cmake ninja-build g++ pkg-config git clang-format \
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core \
  libbullet-dev libsqlite3-dev libepoxy-dev libglm-dev libstb-dev \
  libcli11-dev nlohmann-json3-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  libcpp-httplib-dev libpqxx-dev libssl-dev postgresql curl \
  xvfb xauth libgl1-mesa-dri libglx-mesa0 mesa-utils
