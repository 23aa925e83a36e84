// Starts a program of the suite in the page: its module (programas/<name>.js,
// with its .wasm beside it) loaded once, a fresh instance for every run.
// `host` owns the standard streams (platform_web.js names its methods).
const modulosCargados = {};

function cargarPrograma(nombre) {
  if (!modulosCargados[nombre]) {
    modulosCargados[nombre] = new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'programas/' + nombre + '.js';
      script.onload = () => resolve(window['riego_' + nombre]);
      script.onerror = () => reject(new Error('no se pudo cargar ' + script.src));
      document.head.appendChild(script);
    });
  }
  return modulosCargados[nombre];
}

// The program's WebAssembly, fetched and compiled once: every run after
// the first starts from it with no request, so that the page goes on
// working without a connection once a program has run.
const compilados = {};

function compilarPrograma(nombre) {
  if (!compilados[nombre]) {
    const direccion = 'programas/' + nombre + '.wasm';
    compilados[nombre] = WebAssembly.compileStreaming(fetch(direccion))
      // A host that does not send .wasm as application/wasm: the bytes, then.
      .catch(() => fetch(direccion).then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)));
  }
  return compilados[nombre];
}

// Runs `nombre` with `argumentos` and the host; resolves to the instance
// once it has started (its FS holds the files it writes). `entradas`, the
// files it reads ([name, bytes]), are in its FS before it starts.
async function ejecutarPrograma(nombre, argumentos, host, entradas = []) {
  const crear = await cargarPrograma(nombre);
  const modulo = await compilarPrograma(nombre);
  return crear({
    riegoHost: host,
    arguments: argumentos,
    thisProgram: nombre,
    preRun: [(instancia) => { for (const [fichero, bytes] of entradas) instancia.FS.writeFile(fichero, bytes); }],
    instantiateWasm(importaciones, recibir) {
      WebAssembly.instantiate(modulo, importaciones).then((instancia) => recibir(instancia, modulo));
      return {};
    },
  });
}

// The end of a program is thrown through the module's promises as
// emscripten's ExitStatus: an end, not an error of the page.
window.addEventListener('unhandledrejection', (evento) => {
  if (evento.reason && evento.reason.name === 'ExitStatus') evento.preventDefault();
});
window.addEventListener('error', (evento) => {
  if (evento.error && evento.error.name === 'ExitStatus') evento.preventDefault();
});

// A file offered for download, made in the page.
function descargar(nombreFichero, contenido, tipo) {
  const enlace = document.createElement('a');
  enlace.href = URL.createObjectURL(new Blob([contenido], { type: tipo }));
  enlace.download = nombreFichero;
  document.body.appendChild(enlace);
  enlace.click();
  enlace.remove();
  setTimeout(() => URL.revokeObjectURL(enlace.href), 1000);
}

// The bytes of the texts as a console shows them: each its Latin-1
// character, 0xE7 as ñ (common/platform/charset.hpp).
function comoPantalla(trozos) {
  let texto = '';
  for (const trozo of trozos) for (const b of trozo) texto += String.fromCharCode(b === 0xe7 ? 0xf1 : b);
  return texto;
}
