#!/usr/bin/env bash
# Every JSON the program reads goes through JsonReader, which bounds size and nesting before
# a value is built. A direct parse anywhere else in the program is a way around that guard.
set -u
root="$1"
hits="$(cd "$root" && grep -rnE '(json|Json|JSON)::(parse|sax_parse|accept|from_cbor|from_msgpack|from_bson|from_ubjson|from_bjdata)\(|operator>>' \
  --include='*.cpp' --include='*.h' --include='*.inl' app platform game level crowd combat objects effects progress ui services \
  | grep -v '^platform/core/JsonReader.cpp:')"
if [ -n "$hits" ]; then
  echo "JSON read around platform/core/JsonReader:"
  echo "$hits"
  exit 1
fi
echo "ok: every JSON read goes through JsonReader"
