# Bash completion for kyn-list: the commands, the directories of -C, the
# formats of --format, the department codes of --extract, and the options
# and source files of --import. The codes come
# from the program itself (kyn-list --departments: a code, a tab and the name
# on each line), asked in the directory the command line names.
#
# Installed in bash-completion's directory, it is loaded when kyn-list is
# first completed; it needs none of bash-completion's helpers, so it can
# also be sourced on its own.

# WORD with its quotes and backslashes taken away, as the shell hands it to
# a program.
_kyn_list_unquote() {
  local word=$1 out="" quote="" char i
  for ((i = 0; i < ${#word}; i++)); do
    char=${word:i:1}
    if [[ $quote == "'" ]]; then
      if [[ $char == "'" ]]; then quote=""; else out+=$char; fi
    elif [[ $quote == '"' ]]; then
      if [[ $char == '"' ]]; then
        quote=""
      elif [[ $char == \\ && ${word:i+1:1} == [\$\`\"\\] ]]; then
        out+=${word:i+1:1}
        ((++i))
      else
        out+=$char
      fi
    elif [[ $char == \\ ]]; then
      out+=${word:i+1:1}
      ((++i))
    elif [[ $char == "'" || $char == '"' ]]; then
      quote=$char
    else
      out+=$char
    fi
  done
  printf '%s' "$out"
}

# The directory WORD names once the shell has expanded it: unquoted, with a
# leading ~ or ~/ for the home directory.
_kyn_list_directory() {
  local word=$1
  # shellcheck disable=SC2088 # the word as typed, its tilde not yet expanded
  case $word in
    "~") word=$HOME ;;
    "~/"*) word=$HOME/$(_kyn_list_unquote "${word#"~/"}") ;;
    *) word=$(_kyn_list_unquote "$word") ;;
  esac
  printf '%s' "$word"
}

# Adds to COMPREPLY the words that begin with CUR.
_kyn_list_offer() {
  local cur=$1 word
  shift
  for word in "$@"; do
    [[ $word == "$cur"* ]] && COMPREPLY+=("$word")
  done
  return 0
}

# The department codes the program lists in the directories of -C given as
# arguments ("-C" "DIR" ...); none when it cannot list them.
_kyn_list_codes() {
  local program=$1 output line
  shift
  output=$("$program" "$@" --departments 2>/dev/null </dev/null) || return 0
  while IFS= read -r line; do
    line=${line%%$'\t'*}
    [[ -n $line ]] && printf '%s\n' "$line"
  done <<<"$output"
}

# What follows --import: its options not given yet, and while no SOURCE
# is, the directories and the files it reads (.ldif, .csv, .vcf, .vcard in
# any case). CUR, then the words between --import and it.
_kyn_list_import() {
  local cur=$1 word source="" options_end=""
  shift
  local -A given=()
  for word in "$@"; do
    if [[ -z $options_end && $word == -- ]]; then
      options_end=1
    elif [[ -z $options_end && $word == --* ]]; then
      given[$word]=1
    else
      source=1
    fi
  done
  if [[ -z $options_end && $cur == -* ]] || [[ -z $options_end && -z $cur ]]; then
    [[ -z ${given[--dry-run]:-} ]] && _kyn_list_offer "$cur" --dry-run
    [[ -z ${given[--force]:-} ]] && _kyn_list_offer "$cur" --force
  fi
  [[ -n $source || ($cur == -* && -z $options_end) ]] && return 0
  local typed name
  typed=$(_kyn_list_unquote "$cur")
  compopt -o filenames 2>/dev/null
  while IFS= read -r name; do
    [[ -n $name ]] && COMPREPLY+=("$name")
  done < <(compgen -d -- "$typed")
  while IFS= read -r name; do
    case ${name,,} in
      *.ldif | *.csv | *.vcf | *.vcard) [[ -f $name ]] && COMPREPLY+=("$name") ;;
    esac
  done < <(compgen -f -- "$typed")
  return 0
}

_kyn_list() {
  local program cur prev
  program=$(_kyn_list_unquote "${1:-kyn-list}")
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]:-}
  COMPREPLY=()

  # -C DIR, as often as given, comes before the command.
  local -a directories=()
  local i=1
  while ((i < COMP_CWORD)) && [[ ${COMP_WORDS[i]} == -C ]]; do
    if ((i + 1 == COMP_CWORD)); then
      # Names quoted as the shell needs them, a slash after each directory.
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$(_kyn_list_unquote "$cur")")
      return 0
    fi
    directories+=(-C "$(_kyn_list_directory "${COMP_WORDS[i + 1]}")")
    ((i += 2))
  done
  if ((i == COMP_CWORD)); then
    _kyn_list_offer "$cur" -C --help --version --convert --extract --census --departments \
      --check --query --import
    return 0
  fi

  local command=${COMP_WORDS[i]} j
  if [[ $command == --import ]]; then
    _kyn_list_import "$cur" "${COMP_WORDS[@]:i+1:COMP_CWORD-i-1}"
    return 0
  fi
  local -a formats
  case $command in
    --extract) formats=(cc lines csv vcard ldif mutt) ;;
    --census) formats=(text csv) ;;
    *) return 0 ;;
  esac
  if [[ $prev == --format ]]; then
    # After --print, --format is refused: no format to offer.
    for ((j = i + 1; j < COMP_CWORD - 1; j++)); do
      [[ ${COMP_WORDS[j]} == --print ]] && return 0
    done
    _kyn_list_offer "$cur" "${formats[@]}"
    return 0
  fi

  # What the words after the command have given already.
  local print="" format="" word
  local -A given=()
  for ((j = i + 1; j < COMP_CWORD; j++)); do
    word=${COMP_WORDS[j]}
    case $word in
      --print) print=1 ;;
      --format)
        format=1
        ((++j)) # its format
        ;;
      *) given[${word,,}]=1 ;;
    esac
  done
  # The program takes one of --print and --format, once.
  [[ -z $print && -z $format ]] && _kyn_list_offer "$cur" --print --format
  if [[ $command == --extract && $cur != -* ]]; then
    # The program takes codes in either case.
    local code
    while IFS= read -r code; do
      [[ -z ${given[${code,,}]:-} && ${code,,} == "${cur,,}"* ]] && COMPREPLY+=("$code")
    done < <(_kyn_list_codes "$program" "${directories[@]}")
  fi
  return 0
}

complete -F _kyn_list kyn-list
