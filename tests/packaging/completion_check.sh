#!/usr/bin/env bash
# Completes tabrovia-convert's command lines as bash would on Tab, with the built program on
# PATH and the completion file from the source tree, and checks what is offered.
# Usage: completion_check.sh TABROVIA_CONVERT COMPLETION_FILE WORKBOOK
set -uo pipefail
program=$1
completion=$2
workbook=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/bin" "$dir/books"
ln -s "$program" "$dir/bin/tabrovia-convert"
cp "$workbook" "$dir/books/orders.xlsx"
touch "$dir/books/old.XLS" "$dir/books/macros.xlsm" "$dir/books/notes.txt"
cd "$dir/books" || exit 1
export PATH="$dir/bin:$PATH"

source /usr/share/bash-completion/bash_completion
source "$completion"

# What Tab offers after the words given (the last one is the word being completed).
offered() {
  COMP_WORDS=(tabrovia-convert "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _tabrovia_convert tabrovia-convert "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  [ ${#COMPREPLY[@]} -gt 0 ] || return 0
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

failures=0
expect() {  # expect WANTED WORDS...
  local wanted=$1
  shift
  local got
  got=$(offered "$@")
  if [ "$got" != "$wanted" ]; then
    echo "FAIL: tabrovia-convert $* <Tab> offered '$got', wanted '$wanted'"
    failures=$((failures + 1))
  fi
}

expect '--list-sheets ' --li
expect '--database ' --da
expect '--password --port --prefix --preview --primary-key ' --p
expect '--defaults-extra-file --defaults-file ' --def
expect 'macros.xlsm old.XLS orders.xlsx ' ''
expect 'macros.xlsm old.XLS orders.xlsx ' --names ''
expect 'Data ' orders.xlsx --sheet ''
expect '' --table ''
expect '' --range ''
expect '--into ' --int
expect '--source-column ' --sou
expect '' --into ''
expect 'macros.xlsm old.XLS orders.xlsx ' --into t orders.xlsx ''
expect 'replace ' --if-exists r
expect 'update upsert ' --if-exists up
expect '--skip-field --skip-hidden ' --sk
expect 'null ' --error-cells n
expect 'VERIFY_CA VERIFY_IDENTITY ' --ssl-mode V

[ $failures -eq 0 ] && echo "completion offers what it should"
exit $((failures > 0))
