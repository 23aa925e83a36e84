// The standard streams of a WebAssembly program, handed to its host
// (Module.riegoHost, set by platform_web_pre.js under node or by the page).
// The host's methods take and give Uint8Arrays and name an error by its
// code ("EPIPE"); these give the C side the number of that code.
mergeInto(LibraryManager.library, {
  $riego_error_number__deps: ['$ERRNO_CODES'],
  $riego_error_number: function (code) {
    return -(ERRNO_CODES[code] || ERRNO_CODES.EIO);
  },

  riego_host_write__deps: ['$riego_error_number'],
  riego_host_write: function (fd, data, size) {
    const failed = Module['riegoHost'].write(fd, HEAPU8.slice(data, data + size));
    return failed ? riego_error_number(failed) : 0;
  },

  riego_host_read__deps: ['$Asyncify', '$riego_error_number'],
  riego_host_read: function (fd, room, size) {
    return Asyncify.handleAsync(async () => {
      const got = await Module['riegoHost'].read(fd, size);
      if (typeof got === 'string') return riego_error_number(got);
      HEAPU8.set(got.subarray(0, size), room);  // the heap as it is now, after the wait
      return Math.min(got.length, size);
    });
  },

  riego_host_close__deps: ['$riego_error_number'],
  riego_host_close: function (fd) {
    const failed = Module['riegoHost'].close(fd);
    return failed ? riego_error_number(failed) : 0;
  },

  // A named file, by the host's own file system where it has one (node);
  // the page has none beyond the standard streams.
  riego_host_open__deps: ['$riego_error_number'],
  riego_host_open: function (path, forWriting) {
    const host = Module['riegoHost'];
    const got = host.open ? host.open(UTF8ToString(path), forWriting !== 0) : 'ENOSYS';
    return typeof got === 'string' ? riego_error_number(got) : got;
  },

  riego_host_rename__deps: ['$riego_error_number'],
  riego_host_rename: function (from, to) {
    const host = Module['riegoHost'];
    const failed = host.rename ? host.rename(UTF8ToString(from), UTF8ToString(to)) : 'ENOSYS';
    return failed ? riego_error_number(failed) : 0;
  },

  riego_host_is_terminal: function (fd) {
    return Module['riegoHost'].isTerminal(fd) ? 1 : 0;
  },
});
