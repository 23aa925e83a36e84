// Runs before the program: under node, when no page has given a host, the
// host is the process itself, its standard streams read and written
// synchronously and byte for byte, its environment and its exit status the
// program's. The page gives its own host (web/terminal.js) with the module.
if (!Module['riegoHost'] && typeof process === 'object' && typeof require === 'function') {
  Module['riegoHost'] = (function () {
    const fs = require('fs');
    const tty = require('tty');
    // A stream that is not ready (non-blocking) is waited for, a moment at a time.
    const pause = new Int32Array(new SharedArrayBuffer(4));
    const waitAMoment = () => Atomics.wait(pause, 0, 0, 5);
    const retried = (work) => {
      for (;;) {
        try {
          return work();
        } catch (e) {
          if (e.code !== 'EAGAIN' && e.code !== 'EINTR') throw e;
          waitAMoment();
        }
      }
    };
    return {
      environment: () => process.env,
      write(fd, bytes) {
        try {
          for (let done = 0; done < bytes.length;) {
            const n = retried(() => fs.writeSync(fd, bytes, done, bytes.length - done));
            if (n === 0) return 'EIO';  // a stream that takes nothing would be tried for ever
            done += n;
          }
          return '';
        } catch (e) {
          return e.code || 'EIO';
        }
      },
      read(fd, size) {
        const room = Buffer.alloc(size);
        try {
          const n = retried(() => fs.readSync(fd, room, 0, size, null));
          return new Uint8Array(room.buffer, room.byteOffset, n);
        } catch (e) {
          return e.code === 'EOF' ? new Uint8Array(0) : e.code || 'EIO';
        }
      },
      // The standard streams stay open for node and emscripten's own end,
      // which closes them; every write above was synchronous and reported
      // its error. A file the program opened is closed.
      close(fd) {
        if (fd <= 2) return '';
        try {
          fs.closeSync(fd);
          return '';
        } catch (e) {
          return e.code || 'EIO';
        }
      },
      open(path, forWriting) {
        try {
          return fs.openSync(path, forWriting ? 'w' : 'r', 0o666);
        } catch (e) {
          return e.code || 'EIO';
        }
      },
      // A file renamed over another, or removed when `to` is empty.
      rename(from, to) {
        try {
          if (to === '') fs.unlinkSync(from); else fs.renameSync(from, to);
          return '';
        } catch (e) {
          return e.code || 'EIO';
        }
      },
      isTerminal: (fd) => tty.isatty(fd),
      // Every byte is out already: the status is the process's.
      exited: (status) => process.exit(status),
    };
  })();
}

// The program's environment is the host's: under node the process's, in the
// page what the page says (its terminal's UTF-8 locale). Emscripten's own
// defaults (LANG=C.UTF-8 among them) would otherwise decide the screens.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  const given = Module['riegoHost'].environment();
  for (const name of ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_']) ENV[name] = undefined;
  for (const name of Object.keys(given)) ENV[name] = given[name];
});

// The program's end, by its exit status, reaches the host. (Emscripten calls
// onExit only when the program has really ended, not when main has only
// given way to a wait for input.)
Module['onExit'] = function (status) {
  Module['riegoHost'].exited(status);
};
