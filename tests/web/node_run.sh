#!/bin/sh
# Runs a WebAssembly program of the wasm build (<program>.js) under node, as
# wine runs a Windows one: its arguments, standard streams, files and exit
# status are the process's (common/platform/platform_web_pre.js).
exec node "$@"
