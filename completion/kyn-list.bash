# Bash completion for kyn-list: the commands, the directories of -C, the
# formats of --format and the department codes of --extract. Every word comes
# from the program itself, which keeps the one list of them: what may be typed
# where from kyn-list --list-words, the codes from kyn-list --departments (a
# code, a tab and the name on each line), asked in the directory the command
# line names.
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

# The words that may follow WORDS (none: that may begin the command line),
# as the program lists them: each line of kyn-list --list-words is the words
# before a word, then that word; a word in capitals stands for what the user
# gives (CODE: a department code). None when the program cannot list them.
_kyn_list_next_words() {
  local program=$1 line before
  shift
  before="$*"
  while IFS= read -r line; do
    if [[ -z $before ]]; then
      [[ $line != *" "* ]] && printf '%s\n' "$line"
    elif [[ $line == "$before "* && ${line#"$before "} != *" "* ]]; then
      printf '%s\n' "${line#"$before "}"
    fi
  done < <("$program" --list-words 2>/dev/null </dev/null)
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

# Adds to COMPREPLY the directories and the files the import reads (.ldif,
# .csv, .vcf, .vcard, in any case) that begin with CUR.
_kyn_list_source_files() {
  local typed name
  typed=$(_kyn_list_unquote "$1")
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
  local -a next
  if ((i == COMP_CWORD)); then
    mapfile -t next < <(_kyn_list_next_words "$program")
    _kyn_list_offer "$cur" "${next[@]}"
    return 0
  fi

  local command=${COMP_WORDS[i]} j
  if [[ $prev == --format ]]; then
    # After --print, --format is refused: no format to offer.
    for ((j = i + 1; j < COMP_CWORD - 1; j++)); do
      [[ ${COMP_WORDS[j]} == --print ]] && return 0
    done
    mapfile -t next < <(_kyn_list_next_words "$program" "$command" --format)
    _kyn_list_offer "$cur" "${next[@]}"
    return 0
  fi
  mapfile -t next < <(_kyn_list_next_words "$program" "$command")
  local takes_codes="" takes_source="" word
  local -a options=()
  for word in "${next[@]}"; do
    case $word in
      -*) options+=("$word") ;;
      CODE) takes_codes=1 ;;
      SOURCE) takes_source=1 ;;
    esac
  done

  # What the words after the command have given already.
  local print="" format="" source="" options_end=""
  local -A given=()
  for ((j = i + 1; j < COMP_CWORD; j++)); do
    word=${COMP_WORDS[j]}
    case $word in
      --print) print=1 ;;
      --format)
        format=1
        ((++j)) # its format
        ;;
      --) options_end=1 ;;
      -*) [[ -z $options_end ]] && given[$word]=1 || source=1 ;;
      *) given[${word,,}]=1 source=1 ;;
    esac
  done
  # The program takes one of --print and --format, once, and each other
  # option once.
  if [[ -z $print && -z $format && -z $options_end ]]; then
    for word in "${options[@]}"; do
      [[ -z ${given[$word]:-} ]] && _kyn_list_offer "$cur" "$word"
    done
  fi
  # One SOURCE: the directories and the files of the kinds it reads.
  if [[ -n $takes_source && -z $source && ($cur != -* || -n $options_end) ]]; then
    _kyn_list_source_files "$cur"
  fi
  if [[ -n $takes_codes && $cur != -* ]]; then
    # The program takes codes in either case.
    local code
    while IFS= read -r code; do
      [[ -z ${given[${code,,}]:-} && ${code,,} == "${cur,,}"* ]] && COMPREPLY+=("$code")
    done < <(_kyn_list_codes "$program" "${directories[@]}")
  fi
  return 0
}

complete -F _kyn_list kyn-list
