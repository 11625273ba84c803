#!/usr/bin/env bash
# Builds the fuzz harnesses of fuzz/ with clang, libFuzzer and the address and
# undefined-behaviour sanitizers into build-fuzz/, then runs them.
#
#   scripts/fuzz.sh                      every harness, 60 seconds each
#   scripts/fuzz.sh template_load 600    one harness for ten minutes
#   scripts/fuzz.sh all 20               every harness, 20 seconds each (CI)
#   scripts/fuzz.sh --build              build only
#   scripts/fuzz.sh --list               the harnesses
#
# Each harness starts from its seeds in fuzz/corpus/<harness>/ and keeps what
# it learns in build-fuzz/corpus/<harness>/. A finding (crash, sanitizer
# report, broken property, time-out, memory blow-up) is saved under
# build-fuzz/findings/<harness>/ and printed; the script then exits with
# status 1 after running the other harnesses. Replay a finding with
#   build-fuzz/<harness> build-fuzz/findings/<harness>/crash-...
# Installs clang, its runtimes (libFuzzer and the sanitizers: compiler-rt)
# and llvm-symbolizer from Debian when they are missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

harness=${1:-all}
seconds=${2:-60}
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "seconds must be a number: $seconds" >&2; exit 2; }

apt_install() {
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "Installing: $*"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "$@"
}

# clang and the runtimes that belong to it (libclang-rt-dev is Debian's
# name for those of its default clang; a clang installed apart gets the
# package of its own version), and llvm-symbolizer for readable reports.
fuzzer_runtime() {
  local dir
  dir=$(clang++ -print-resource-dir 2>/dev/null) || return 1
  [ -f "$dir/lib/linux/libclang_rt.fuzzer-x86_64.a" ] || [ -f "$dir/lib/x86_64-unknown-linux-gnu/libclang_rt.fuzzer.a" ]
}
if ! command -v clang++ >/dev/null; then
  apt_install clang libclang-rt-dev llvm
fi
if ! fuzzer_runtime; then
  major=$(clang++ -dumpversion | cut -d. -f1)
  apt_install "libclang-rt-$major-dev"
  fuzzer_runtime || { echo "libFuzzer's runtime for clang $major is missing." >&2; exit 1; }
fi
command -v llvm-symbolizer >/dev/null || apt_install llvm

# The same ccache settings as scripts/setup.sh.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja
fi
mapfile -t all < "$build/fuzzers.txt"
case "$harness" in
  --list) printf '%s\n' "${all[@]}"; exit 0 ;;
  --build|all) targets=("${all[@]}") ;;
  *)
    printf '%s\n' "${all[@]}" | grep -qx -- "$harness" || {
      echo "No harness \"$harness\"; there are: ${all[*]}" >&2
      exit 2
    }
    targets=("$harness")
    ;;
esac
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"
[ "$harness" = --build ] && exit 0

# libFuzzer flags of a harness from fuzz/<harness>.options ("[libfuzzer]"
# section, "name = value" lines).
options_of() {
  local file="$root/fuzz/$1.options"
  [ -f "$file" ] || return 0
  sed -n '/^\[libfuzzer\]/,/^\[/{s/^[[:space:]]*\([a-z_]*\)[[:space:]]*=[[:space:]]*\(.*[^[:space:]]\)[[:space:]]*$/-\1=\2/p}' "$file"
}

# Prints a finding's bytes: as text when it is text, else as a hex dump.
show_input() {
  local f=$1
  echo "---- input $f ($(stat -c %s "$f") bytes):"
  if LC_ALL=C grep -qP '[^\x09\x0a\x0d\x20-\x7e\x80-\xff]' "$f"; then
    od -A d -t x1z -v "$f" | head -n 64
  else
    head -c 4000 "$f"
    echo
  fi
  echo "---- base64:"
  base64 -w 0 "$f" | head -c 8000
  echo
}

# Harnesses that write files write them below TMPDIR: a folder of this run,
# on tmpfs when there is one, removed at the end with what crashes left.
scratch=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/velto-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
failed=()
for h in "${targets[@]}"; do
  work="$build/corpus/$h"
  found="$build/findings/$h"
  log="$build/logs/$h.log"
  mkdir -p "$work" "$found" "$(dirname "$log")"
  seeds=()
  [ -d "$root/fuzz/corpus/$h" ] && seeds=("$root/fuzz/corpus/$h")
  dict=()
  [ -f "$root/fuzz/$h.dict" ] && dict=("-dict=$root/fuzz/$h.dict")
  mapfile -t opts < <(options_of "$h")
  before=$(find "$found" -type f ! -name 'slow-unit-*' | sort)
  echo "== $h: ${seconds}s"
  status=0
  (cd "$build" && "./$h" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$found/" \
    "${dict[@]}" "${opts[@]}" "$work" "${seeds[@]}") >"$log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$log" | tr '\n' ' ' || true
  echo
  if [ "$status" -ne 0 ]; then
    failed+=("$h")
    echo "!! $h found a problem (exit status $status); log: $log"
    # The report: from the sanitizer's or the property's first line.
    awk '/^==[0-9]+==|==== property broken|runtime error|^ALARM|^SUMMARY|ERROR: libFuzzer|Qt fatal/ {p=1} p' "$log" | head -n 60
    comm -13 <(echo "$before") <(find "$found" -type f ! -name 'slow-unit-*' | sort) | while read -r f; do
      [ -n "$f" ] && show_input "$f"
    done
  fi
done

if ((${#failed[@]})); then
  echo "Fuzz findings in: ${failed[*]} (inputs under $build/findings/)"
  exit 1
fi
echo "No findings."
