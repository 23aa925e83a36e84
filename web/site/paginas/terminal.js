// A dialogue program at a terminal in the page, as at a console: the
// terminal echoes what is typed and hands the program a whole line at
// Enter (Backspace corrects the line first); Ctrl-D on an empty line is the
// end of the input; Ctrl-C ends the program. The program writes UTF-8 to
// the terminal, as to a UTF-8 console (its locale says so), so that its ñ
// shows as ñ.
(function () {
  const nombre = new URLSearchParams(location.search).get('programa');
  const programa = PROGRAMAS.find((p) => p.nombre === nombre && p.forma === 'dialogo');
  const estado = document.getElementById('estado');
  if (!programa) {
    estado.textContent = 'No hay ningún programa de diálogo con ese nombre.';
    return;
  }
  document.title = nombre + ' — riego localizado';
  document.getElementById('titulo').textContent = nombre;
  document.getElementById('calcula').textContent = programa.calcula;

  const terminal = new Terminal({
    convertEol: true, cols: 100, rows: 36, scrollback: 20000,
    fontFamily: 'monospace', cursorBlink: true,
  });
  terminal.open(document.getElementById('terminal'));
  const codificar = new TextEncoder();

  // What the test and the page read of the session under way.
  const sesion = window.riegoSesion = {
    esperando: false,        // the program waits for a line
    mostrados: 0,            // bytes the program has written to the terminal
    lecturas: [],            // `mostrados` at each wait, in order
    estado: null,            // the exit status, or 'interrumpido'
    escrituras: 0,           // writes the terminal has not drawn yet
    texto: () => textoDeLaTerminal(),
    primeraEspera: null,     // ms from the page's navigation to the program's first wait
  };
  let actual = null;  // the run being typed to

  function escribir(datos) {
    sesion.escrituras++;
    terminal.write(datos, () => sesion.escrituras--);
  }

  function textoDeLaTerminal() {
    const buffer = terminal.buffer.active;
    const lineas = [];
    for (let i = 0; i < buffer.length; i++) lineas.push(buffer.getLine(i).translateToString(true));
    while (lineas.length > 0 && lineas[lineas.length - 1] === '') lineas.pop();
    return lineas.join('\n');
  }

  function terminar(corrida, texto, valor) {
    if (corrida.terminada) return;
    corrida.terminada = true;
    sesion.esperando = false;
    sesion.estado = valor;
    estado.textContent = texto;
  }

  // Lines typed, given to the program as it reads.
  function entregar(corrida) {
    if (!corrida.espera || corrida.listo.length === 0) return;
    const { resolver, tamano } = corrida.espera;
    corrida.espera = null;
    sesion.esperando = false;
    const primero = corrida.listo[0];
    if (primero === null) {  // Ctrl-D at the start of a line
      corrida.listo.shift();
      resolver(new Uint8Array(0));
      return;
    }
    const trozo = primero.subarray(0, tamano);
    if (trozo.length === primero.length) corrida.listo.shift();
    else corrida.listo[0] = primero.subarray(tamano);
    resolver(trozo);
  }

  function empezar() {
    terminal.reset();
    sesion.mostrados = 0;
    sesion.lecturas = [];
    sesion.estado = null;
    estado.textContent = nombre + ' en marcha.';
    const corrida = actual = { linea: '', listo: [], espera: null, terminada: false };
    const host = {
      environment: () => ({ LANG: 'es_ES.UTF-8' }),
      isTerminal: () => true,
      write(fd, bytes) {
        if (corrida.terminada) return 'EPIPE';
        sesion.mostrados += bytes.length;
        escribir(bytes);
        return '';
      },
      read(fd, tamano) {
        return new Promise((resolver) => {
          corrida.espera = { resolver, tamano };
          sesion.lecturas.push(sesion.mostrados);
          if (sesion.primeraEspera === null) sesion.primeraEspera = performance.now();
          sesion.esperando = corrida.listo.length === 0;
          entregar(corrida);
        });
      },
      close: () => '',
      exited(valor) {
        terminar(corrida, nombre + ' ha terminado (estado ' + valor + ').', valor);
      },
    };
    ejecutarPrograma(nombre, [], host).catch((error) => {
      if (error && error.name === 'ExitStatus') return;
      terminar(corrida, 'No se pudo ejecutar ' + nombre + ': ' + error, 'error');
    });
  }

  // The terminal's line discipline.
  terminal.onData((datos) => {
    const corrida = actual;
    if (!corrida || corrida.terminada) return;
    for (const caracter of datos) {
      if (caracter === '\r' || caracter === '\n') {
        escribir('\r\n');
        corrida.listo.push(codificar.encode(corrida.linea + '\n'));
        corrida.linea = '';
      } else if (caracter === '\x7f' || caracter === '\b') {
        if (corrida.linea.length > 0) {
          corrida.linea = Array.from(corrida.linea).slice(0, -1).join('');
          escribir('\b \b');
        }
      } else if (caracter === '\x03') {
        escribir('^C\r\n');
        terminar(corrida, nombre + ' interrumpido con Ctrl-C.', 'interrumpido');
        return;
      } else if (caracter === '\x04') {
        if (corrida.linea === '') corrida.listo.push(null);
        else corrida.listo.push(codificar.encode(corrida.linea));
        corrida.linea = '';
      } else if (caracter >= ' ') {
        corrida.linea += caracter;
        escribir(caracter);
      }
    }
    entregar(corrida);
  });

  document.getElementById('de-nuevo').addEventListener('click', () => {
    if (actual) actual.terminada = true;  // what it still writes is dropped
    empezar();
    terminal.focus();
  });
  document.getElementById('guardar').addEventListener('click', () => {
    descargar(nombre + '-sesion.txt', textoDeLaTerminal() + '\n', 'text/plain;charset=utf-8');
  });

  empezar();
  terminal.focus();
})();
