# Sourced by the Wine tests: registers a WebView2 runtime in the Wine prefix the way Microsoft's
# updater does, per machine (the 32-bit view of the machine's software) or per user. Needs
# $wine_run and $prefix; the tests that call it hold CTest's lock on the registration.

stable_channel={F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}  # the WebView2 Runtime
beta_channel={2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}    # Microsoft Edge Beta

runtime_software_key() {  # runtime_software_key machine|user
  case $1 in
    machine) echo 'HKLM\Software\Wow6432Node' ;;
    user) echo 'HKCU\Software' ;;
    *) echo "unknown registration place $1" >&2; return 2 ;;
  esac
}

# register_runtime machine|user PV VERSION_FOLDER [CHANNEL]: the Clients key's pv and, when
# VERSION_FOLDER (a Unix path) is not empty, the ClientState key's EBWebView, the Windows path of
# that folder; for the channel's application id (the WebView2 Runtime's when not given).
register_runtime() {
  software=$(runtime_software_key "$1") || return
  channel=${4:-$stable_channel}
  "$wine_run" "$prefix" reg add "$software\\Microsoft\\EdgeUpdate\\Clients\\$channel" /v pv \
    /t REG_SZ /d "$2" /f >/dev/null
  [ -z "$3" ] || "$wine_run" "$prefix" reg add \
    "$software\\Microsoft\\EdgeUpdate\\ClientState\\$channel" /v EBWebView \
    /t REG_SZ /d "Z:$(printf '%s' "$3" | tr / '\\')" /f >/dev/null
}

unregister_runtimes() {
  for place in machine user; do
    "$wine_run" "$prefix" reg delete "$(runtime_software_key $place)\\Microsoft\\EdgeUpdate" /f \
      >/dev/null 2>&1 || true
  done
}

# install_fake_runtime DLL VERSION_FOLDER: the client DLL where a version folder keeps it.
install_fake_runtime() {
  mkdir -p "$2/EBWebView/x64"
  cp "$1" "$2/EBWebView/x64/EmbeddedBrowserWebView.dll"
}
