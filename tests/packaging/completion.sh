#!/usr/bin/env bash
# The bash completion of ostrel-cli and linkscout, as installed in ROOT, completes what a user
# types: commands, subcommands, options, port nodes and the files each command takes.
#   tests/packaging/completion.sh ROOT
set -uo pipefail
root=$1
source /usr/share/bash-completion/bash_completion
completions=$root/usr/share/bash-completion/completions
source "$completions/ostrel-cli"
source "$completions/linkscout"

files=$(mktemp -d /tmp/ostrel-completion.XXXXXX)
trap 'rm -rf "$files"' EXIT
touch "$files/site.qxf" "$files/site.ini" "$files/fw.xtf" "$files/notes.txt"
cd "$files" || exit 1

failures=0
# Completes the words of a line (the last one being typed) and prints the answers sorted.
complete_line() {
  local function=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() {
  local want=$1 got=$2 line=$3
  [[ " $got " == *" $want "* ]] || {
    echo "completion of '$line': '$want' missing from '$got'" >&2
    failures=$((failures + 1))
  }
}
refuse() {
  local unwanted=$1 got=$2 line=$3
  [[ " $got " != *" $unwanted "* ]] || {
    echo "completion of '$line' offers '$unwanted': '$got'" >&2
    failures=$((failures + 1))
  }
}

# line | a word it must offer | a word it must not offer
cases=(
  "ostrel-cli |read|site.qxf"
  "ostrel-cli q|qxf|read"
  "ostrel-cli qxf |decode|site.qxf"
  "ostrel-cli qxf decode |site.qxf|site.ini"
  "ostrel-cli qxf encode |site.ini|site.qxf"
  "ostrel-cli write |site.qxf|notes.txt"
  "ostrel-cli upgrade |fw.xtf|site.qxf"
  "ostrel-cli read --plain |site.ini|site.qxf"
  "ostrel-cli --port /dev/ttyACM0 read --p|--plain|--watch"
  "ostrel-cli status --|--watch|--plain"
  "ostrel-cli params site.qxf --differs |default|site.qxf"
  "ostrel-cli sim |2|site.qxf"
  "ostrel-cli f|fleet|read"
  "ostrel-cli fleet |notes.txt|identify"
  "ostrel-cli fleet notes.txt |backup|site.qxf"
  "ostrel-cli fleet notes.txt check --|--shard|--plain"
  "linkscout --|--list|--plain"
)
for case in "${cases[@]}"; do
  IFS='|' read -r line want unwanted <<<"$case"
  read -ra words <<<"$line"
  [[ $line == *" " ]] && words+=("")
  case ${words[0]} in
    ostrel-cli) got=$(complete_line _ostrel_cli "${words[@]}") ;;
    linkscout) got=$(complete_line _linkscout "${words[@]}") ;;
  esac
  expect "$want" "$got" "$line"
  refuse "$unwanted" "$got" "$line"
done

# Port nodes: whatever /dev/ttyACM* nodes exist here, --port offers exactly those.
nodes=$(echo $(compgen -G '/dev/ttyACM*' | sort))
got=$(echo $(complete_line _ostrel_cli ostrel-cli --port /dev/tty))
[ "$got" = "$nodes" ] || {
  echo "--port offers '$got', the nodes are '$nodes'" >&2
  failures=$((failures + 1))
}

[ "$failures" -eq 0 ] && echo "completion: ${#cases[@]} lines complete as expected"
