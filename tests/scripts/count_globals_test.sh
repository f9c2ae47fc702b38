#!/usr/bin/env bash
# scripts/count-globals on two small libraries of known objects, named and ordered by a
# layer map of their own: each writable object is counted once under its kind (a static
# inside a function, an object at namespace scope, a thread-local), an inline variable
# only in the lowest library that holds it, and neither a vtable, typeinfo, a guard
# variable nor read-only data. Exits non-zero when a count differs.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tree=$(mktemp -d "${TMPDIR:-/tmp}/morvane-globals-XXXXXX")
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/cmake" "$tree/build/upper" "$tree/src"
cp "$root/scripts/count-globals" "$tree/scripts/"
printf '%s\n' "lower:" "upper: lower" > "$tree/cmake/layers.txt"

cat > "$tree/src/lower.cpp" <<'CPP'
int counter;                                   // namespace, .bss
static double table[4] = {1, 2, 3, 4};         // namespace (file-static), .data
thread_local int perThread = 1;                // thread, .tdata
thread_local int perThreadZero;                // thread, .tbss
inline int shared = 3;                         // namespace, here and in upper: counted here
const int readOnly[2] = {1, 2};                // read-only: not counted
struct Base {
  virtual ~Base();
  virtual int f();
};
Base::~Base() {}
int Base::f() { return 0; }                    // its vtable and typeinfo: not counted
int* Scratch() {
  static int buffer[8];                        // function
  return buffer;
}
int Lazy(int x) {
  static int once = x * 2;                     // function; its guard variable not counted
  return once;
}
void SetTable(int i, double v) { table[i & 3] = v; }
double Table(int i) { return table[i & 3] + readOnly[i & 1] + shared + perThread + perThreadZero; }
CPP
cat > "$tree/src/upper.cpp" <<'CPP'
extern int counter;
inline int shared = 3;
namespace {
int hidden;                                    // namespace
}
int* Hidden() { return &hidden; }
int UseShared() { return shared + counter; }
CPP
for name in lower upper; do
  g++ -std=c++20 -O2 -c "$tree/src/$name.cpp" -o "$tree/src/$name.o" || exit 1
done
ar rcs "$tree/build/libmorvane_lower.a" "$tree/src/lower.o" || exit 1
ar rcs "$tree/build/upper/libmorvane_upper.a" "$tree/src/upper.o" || exit 1

out=$("$tree/scripts/count-globals" "$tree/build") || { echo "count-globals failed"; exit 1; }
failures=0
expect() {  # expect <library> <function> <namespace> <thread> <total>
  local got
  got=$(awk -v lib="$1" '$1 == lib { print $2, $3, $4, $5 }' <<< "$out")
  if [ "$got" != "$2 $3 $4 $5" ]; then
    echo "count-globals: $1 counted '$got', expected '$2 $3 $4 $5'"
    failures=$((failures + 1))
  fi
}
expect lower 2 3 2 7
expect upper 0 1 0 1
expect all 2 4 2 8
# the listing names each object counted, demangled
listing=$("$tree/scripts/count-globals" --list "$tree/build")
for name in "Scratch()::buffer" "Lazy(int)::once" "(anonymous namespace)::hidden" "perThreadZero"; do
  grep -qF "$name" <<< "$listing" || { echo "count-globals --list: $name missing"; failures=$((failures + 1)); }
done
for name in "vtable" "typeinfo" "guard variable" "readOnly"; do
  if grep -qF "$name" <<< "$listing"; then
    echo "count-globals --list: $name counted"
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] && echo "count-globals: every count as expected"
exit $((failures > 0))
