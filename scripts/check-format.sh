#!/usr/bin/env bash
# Checks that every C++ file of the tree is laid out as .clang-format says,
# and lists the files that are not; `scripts/check-format.sh --fix` lays them
# out so.
source "$(dirname "$0")/common.sh"
need_packages clang-format:/usr/bin/clang-format git:/usr/bin/git
cd "$ROOT"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
unformatted=()
for file in "${files[@]}"; do
  clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -ne 0 ]; then
  echo "Not laid out as .clang-format says (scripts/check-format.sh --fix mends them):"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
echo "All ${#files[@]} C++ files are laid out as .clang-format says."
