#!/usr/bin/env bash
# Checks that the libraries of src/ depend downward only, and lists every
# include that does not. The order, lowest first:
#
#   text < platform < config, stats < log, bulletin < run, report
#
# with main.cpp and qzstats_main.cpp above all. Each qz_library line of
# src/CMakeLists.txt may link only libraries of a lower rank, so two of one
# rank never depend on each other. A file in a library's folder includes the
# headers of its own folder and of the libraries it links, directly or
# through those; a program's source those of the libraries its program
# links. So report, which does not link log, may not include log's headers
# either, though log ranks lower. A folder of src/ that is no library, or a
# library without a rank here, fails too: a new library takes its place in
# the order when it is added.
#
#   scripts/check-layers.sh [tree]     (default: this checkout)
set -euo pipefail
tree=${1:-$(cd "$(dirname "$0")/.." && pwd)}
src="$tree/src"

declare -A rank=([text]=0 [platform]=1 [config]=2 [stats]=2 [log]=3 [bulletin]=3 [run]=4 [report]=4)

failures=()
fail() { failures+=("$1"); }

# The calls of one CMake command in src/CMakeLists.txt, one a line, each as
# its words inside the brackets; comments are dropped and a call may span
# lines.
cmake_calls() {
  sed 's/#.*//' "$src/CMakeLists.txt" | tr '\n' ' ' | grep -o "$1([^)]*)" | sed "s/^$1(//; s/)\$//" || true
}

# links[x]: the libraries that library or program source x links, without
# their qz_ prefix; libraries from outside src/ are left out.
declare -A links=() is_library=()
linked_libraries() {
  local word result=""
  for word in "$@"; do
    [[ $word == qz_* ]] && result+=" ${word#qz_}"
  done
  echo "$result"
}
while read -r name deps; do
  [ -n "$name" ] || continue
  is_library[$name]=1
  read -ra words <<<"${deps:-}"
  links[$name]=$(linked_libraries "${words[@]}")
done < <(cmake_calls qz_library)

declare -A program_source=()
while read -r program source _; do
  [ -n "$program" ] && program_source[$program]=$source
done < <(cmake_calls add_executable)
while read -r program deps; do
  [ -n "${program_source[$program]:-}" ] || continue
  read -ra words <<<"${deps:-}"
  links[${program_source[$program]}]=$(linked_libraries "${words[@]}")
done < <(cmake_calls target_link_libraries)

# Its arguments sorted, on one line.
sorted() { printf '%s\n' "$@" | sort | paste -s -d ' '; }
for name in $(sorted "${!is_library[@]}"); do
  if [ -z "${rank[$name]:-}" ]; then
    fail "src/CMakeLists.txt: library $name has no place in the order of scripts/check-layers.sh"
    continue
  fi
  for dep in ${links[$name]}; do
    if [ -z "${rank[$dep]:-}" ] || [ "${rank[$dep]}" -ge "${rank[$name]}" ]; then
      fail "src/CMakeLists.txt: $name links qz_$dep, which is not below it"
    fi
  done
done

# reach[x]: x's own folder (for a library) and every library x links,
# directly or through the libraries it links.
declare -A reach=()
gather() {
  local dep
  for dep in ${links[$1]:-}; do
    [[ " ${reach[$2]} " == *" $dep "* ]] && continue
    reach[$2]+=" $dep"
    gather "$dep" "$2"
  done
}
for name in "${!links[@]}"; do
  reach[$name]=""
  [ -n "${is_library[$name]:-}" ] && reach[$name]=" $name"
  gather "$name" "$name"
done

mapfile -t files < <(cd "$src" && find . -type f \( -name '*.cpp' -o -name '*.h' \) | sed 's|^\./||' | sort)
for file in "${files[@]}"; do
  if [[ $file == */* ]]; then
    owner=${file%%/*}
    [ -n "${is_library[$owner]:-}" ] || fail "src/$file: src/$owner is no library of src/CMakeLists.txt"
  elif [ -z "${links[$file]+set}" ]; then
    fail "src/$file: no program of src/CMakeLists.txt is built from it"
  fi
done

# Every include line: file, line number, then what it includes with its
# quotes or angle brackets.
include_lines() {
  (cd "$src" && grep -n -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "${files[@]}") |
    sed -E 's/^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*(["<][^">]*[">]).*/\1 \2 \3/'
}
while read -r file line target; do
  owner=${file%%/*}
  [[ $file == */* ]] || owner=$file
  path=${target:1:-1}
  folder=${path%%/*}
  if [ -z "${is_library[$folder]:-}" ] || [[ $path != */* ]]; then
    # A system or outside header; a header of src/ always names its folder.
    [[ $target == \"* ]] && fail "src/$file:$line: $target names no library folder"
    continue
  fi
  [ -n "${reach[$owner]+set}" ] || continue  # a file without a place, listed above
  if [[ " ${reach[$owner]} " != *" $folder "* ]]; then
    fail "src/$file:$line: $target: $owner may include only the headers of $(sorted ${reach[$owner]:-nothing})"
  fi
done < <(include_lines)

if [ ${#failures[@]} -ne 0 ]; then
  echo "Includes or links against the layers (text < platform < config, stats < log, bulletin < run, report):"
  printf '  %s\n' "${failures[@]}"
  exit 1
fi
echo "All ${#files[@]} files of src/ include down the layers."
