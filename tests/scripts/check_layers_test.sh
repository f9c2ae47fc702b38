#!/usr/bin/env bash
# scripts/check-layers on a small tree with a layer map of its own, shaped as the real one: it
# passes on the includes the map names and fails, naming the file, the header and the folder,
# on each include planted against it, and on each line planted against the tree (a name no
# file includes, a name of a folder not below). Exits non-zero when any case goes the wrong way.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tree=$(mktemp -d "${TMPDIR:-/tmp}/morvane-layers-XXXXXX")
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/cmake"
cp "$root/scripts/check-layers" "$tree/scripts/"
cat > "$tree/cmake/layers.txt" <<'MAP'
# bottom up, each folder with exactly the folders it includes
numeric:
os:
gui: os
gui/qt: gui
app: numeric gui
prototype: numeric app
response: app
netlist: response
graphs: gui response
circuitwindows: app graphs
mainwindow: circuitwindows
prototype tests: response
MAP
git -C "$tree" init -q || exit 1

put() {  # put <file> <lines...>: writes a source file of the tree
  mkdir -p "$tree/$(dirname "$1")"
  local file=$1
  shift
  printf '%s\n' "#pragma once" "$@" > "$tree/$file"
}
put numeric/real.h
put os/os.h
put gui/gui.h '#include "os/os.h"'
put gui/qt/backend.h '#include <QWidget>' '#include "gui/gui.h"'
put app/notice.h '#include "numeric/real.h"'
put app/errorbox.h '#include "gui/gui.h"' '#include "app/notice.h"'
put app/frame.h '#include "app/errorbox.h"'
put prototype/family.cpp '#include "app/notice.h"' '#include "numeric/real.h"'
put response/scale.h '#include "app/notice.h"'
put netlist/writer.cpp '#include "response/scale.h"'
put graphs/graph.h '#include "gui/gui.h"' '#include "response/scale.h"'
put circuitwindows/window.h '#include "graphs/graph.h"' '#include "app/frame.h"'
put circuitwindows/window.cpp '#include "circuitwindows/window.h"'
put mainwindow/main.h '#include "circuitwindows/window.h"'
put tests/prototype/family_test.cpp '#include "app/notice.h"' '#include "tests/support/scratch.h"'
put tests/support/scratch.h
put tests/graphs/graph_qt_test.cpp '#include "gui/qt/backend.h"' '#include "app/errorbox.h"'
# tests reach what their folder reaches (netlist -> response -> app -> numeric), and what
# their "tests:" line names
put tests/netlist/writer_test.cpp '#include "numeric/real.h"'
put tests/prototype/against_test.cpp '#include "response/scale.h"'

failures=0
check() {  # check <case> <expected exit> [expected line]
  local out rc
  out=$("$tree/scripts/check-layers" 2>&1)
  rc=$?
  if [ "$rc" != "$2" ] || { [ -n "${3-}" ] && ! grep -qF -- "$3" <<< "$out"; }; then
    echo "FAILED: $1: exit $rc, expected $2${3:+ and the line \"$3\"}"
    printf '%s\n' "$out" | sed 's/^/  /'
    failures=$((failures + 1))
  else
    echo "ok: $1"
  fi
}

check "the tree as laid out" 0

# plant <file> <include> <expected line>: the check fails on the include and passes again
# once it is gone.
plant() {
  local saved
  saved=$(cat "$tree/$1")
  printf '%s\n' "$2" >> "$tree/$1"
  check "$1 with $2" 1 "$3"
  printf '%s\n' "$saved" > "$tree/$1"
}
plant netlist/writer.cpp '#include "graphs/graph.h"' \
  "layer check: netlist/writer.cpp includes graphs/graph.h, but netlist may not use graphs (cmake/layers.txt)"
plant circuitwindows/window.cpp '#include "mainwindow/main.h"' \
  "layer check: circuitwindows/window.cpp includes mainwindow/main.h, but circuitwindows may not use mainwindow (cmake/layers.txt)"
plant prototype/family.cpp '#include "gui/gui.h"' \
  "layer check: prototype/family.cpp includes gui/gui.h, but prototype may not use gui (cmake/layers.txt)"
plant prototype/family.cpp '#include "app/errorbox.h"' \
  "layer check: prototype/family.cpp includes app/errorbox.h, which brings in gui/ through gui/gui.h; prototype computes without windows"
plant response/scale.h '#include "app/frame.h"' \
  "layer check: response/scale.h includes app/frame.h, which brings in gui/ through app/errorbox.h; response computes without windows"
plant tests/prototype/family_test.cpp '#include "app/errorbox.h"' \
  "layer check: tests/prototype/family_test.cpp includes app/errorbox.h, which brings in gui/ through gui/gui.h; prototype computes without windows"
plant prototype/family.cpp '#include <QString>' \
  "layer check: prototype/family.cpp includes Qt, which only gui/qt/ may"
# a folder below, reached through the map, is still not one the line names
plant netlist/writer.cpp '#include "app/notice.h"' \
  "layer check: netlist/writer.cpp includes app/notice.h, but netlist may not use app (cmake/layers.txt)"
plant mainwindow/main.h '#include "graphs/graph.h"' \
  "layer check: mainwindow/main.h includes graphs/graph.h, but mainwindow may not use graphs (cmake/layers.txt)"
# tests reach gui/ only where their folder has windows, and no folder their lines do not reach
plant tests/prototype/family_test.cpp '#include "gui/gui.h"' \
  "layer check: tests/prototype/family_test.cpp includes gui/gui.h, but prototype may not use gui (cmake/layers.txt)"
plant tests/prototype/family_test.cpp '#include "netlist/writer.h"' \
  "layer check: tests/prototype/family_test.cpp includes netlist/writer.h, but prototype may not use netlist (cmake/layers.txt)"

# plant_line <old line> <new line> <expected line>: the map with one line changed fails, and
# passes again once the line is back.
plant_line() {
  local saved
  saved=$(cat "$tree/cmake/layers.txt")
  printf '%s\n' "$saved" | sed "s|^$1\$|$2|" > "$tree/cmake/layers.txt"
  check "the map with \"$2\"" 1 "$3"
  printf '%s\n' "$saved" > "$tree/cmake/layers.txt"
}
plant_line 'netlist: response' 'netlist: numeric response' \
  "layer check: cmake/layers.txt names numeric on the line of netlist, but no file of netlist includes it"
plant_line 'response: app' 'response: app netlist' \
  "layer check: cmake/layers.txt names netlist on the line of response, but netlist is not on a line above it"
plant_line 'prototype tests: response' 'prototype tests:' \
  "layer check: tests/prototype/against_test.cpp includes response/scale.h, but prototype may not use response (cmake/layers.txt)"
check "the tree with every planted include gone" 0

[ $failures -eq 0 ] && echo "layer check cases: all passed"
[ $failures -eq 0 ]
