#!/usr/bin/env bash
# scripts/install-deps against stand-ins for id, dpkg-query, sudo and apt-get,
# on a PATH that holds nothing else: it never installs anything for real.
set -uo pipefail
script="$1"
bash_bin=$(command -v bash)
passes=0
failures=0
check() { # what, condition...
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
    passes=$((passes + 1))
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

# run <uid> <installed: all|none|all but NAME> <with sudo: yes|no>; sets rc, out, err, calls
run() {
  local bin
  bin=$(mktemp -d)
  printf '#!%s\necho %s\n' "$bash_bin" "$1" >"$bin/id"
  if [[ $2 == none ]]; then
    printf '#!%s\nexit 1\n' "$bash_bin" >"$bin/dpkg-query"
  else
    # As dpkg-query does: a line for each package it knows, and a failure
    # when one is not installed.
    printf '#!%s\nrc=0\nfor p; do [[ $p == -* ]] && continue\n' "$bash_bin" >"$bin/dpkg-query"
    printf 'if [[ "all but $p" == "%s" ]]; then rc=1; else echo "$p install ok installed"; fi\ndone\nexit $rc\n' \
      "$2" >>"$bin/dpkg-query"
  fi
  printf '#!%s\necho "apt-get $*" >>"%s/calls"\n' "$bash_bin" "$bin" >"$bin/apt-get"
  if [[ $3 == yes ]]; then
    printf '#!%s\necho "sudo $1" >>"%s/calls"\n"$@"\n' "$bash_bin" "$bin" >"$bin/sudo"
  fi
  chmod +x "$bin"/*
  out=$(PATH="$bin" "$bash_bin" "$script" 2>"$bin/err")
  rc=$?
  err=$(<"$bin/err")
  calls=$(cat "$bin/calls" 2>/dev/null || true)
  rm -rf "$bin"
}

run 1000 none no
check "not root, no sudo: exits non-zero" test "$rc" -ne 0
check "not root, no sudo: says what to do" grep -q "run as root or install sudo" <<<"$err"
check "not root, no sudo: lists the missing packages" grep -q "qt6-base-dev" <<<"$err"
check "not root, no sudo: installs nothing" test -z "$calls"

run 1000 none yes
check "not root, with sudo: succeeds" test "$rc" -eq 0
check "not root, with sudo: installs through sudo" grep -q "^sudo apt-get" <<<"$calls"

run 1000 all no
check "everything present: succeeds without sudo" test "$rc" -eq 0
check "everything present: says so" grep -q "packages present" <<<"$out"
check "everything present: installs nothing" test -z "$calls"

run 0 none no
check "root: installs without sudo" grep -q "^apt-get install" <<<"$calls"
check "root: never asks for sudo" test "$(grep -c '^sudo' <<<"$calls")" -eq 0

run 0 "all but xvfb" no
check "some missing: installs just those" test "$(grep '^apt-get install' <<<"$calls")" = \
  "apt-get install -y -qq --no-install-recommends xvfb"

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
