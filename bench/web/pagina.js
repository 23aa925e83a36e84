// The page's size and speed (make bench-web; figures, not a test):
// - the bytes of a first load, gzip-compressed as a static host sends them:
//   the index, a dialogue's terminal page, perfil's and subunidad's forms,
//   and the whole site;
// - from navigation to the first prompt of laterales in headless Chromium on
//   127.0.0.1 (the median of fresh loads, the browser's cache off);
// - laterales' end-fed calculation from the diameter, 65536 emitters
//   (case1_many_emitters), done 20 000 times in one session whose answers
//   are given at once, in the browser, under node and natively (medians),
//   so that the calculations, not the start-up, make the time.
//
// usage: node bench/web/pagina.js WEB_DIR SOURCE_DIR NATIVE_LATERALES
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { spawnSync } = require('child_process');
const { servir } = require('../../web/test/servidor');
const { arrancar } = require('../../web/test/navegador');

const [webDir, sourceDir, native] = process.argv.slice(2);
const caso = path.join(sourceDir, 'tests', 'transcripts', 'laterales', 'case1_many_emitters');
const CALCULOS = 20000;
// The case's answers up to the menu again (its last line, 3, ends the program).
const una = fs.readFileSync(caso + '.in', 'latin1').replace(/3\n$/, '');
const entrada = Buffer.from(una.repeat(CALCULOS) + '3\n', 'latin1');
const RUNS = 15;
const VECES = 7;

const gzip = (fichero) => zlib.gzipSync(fs.readFileSync(path.join(webDir, fichero)), { level: 9 }).length;
const suma = (ficheros) => ficheros.reduce((s, f) => s + gzip(f), 0);
const todos = (carpeta) => fs.readdirSync(path.join(webDir, carpeta), { withFileTypes: true }).flatMap((e) =>
  e.isDirectory() ? todos(path.join(carpeta, e.name)) : [path.join(carpeta, e.name)]);
const mediana = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];
const kB = (n) => (n / 1000).toFixed(1) + ' kB';

function tamanos() {
  const comunes = ['estilo.css', 'paginas/programas.js', 'paginas/ejecutar.js'];
  const terminal = ['terminal.html', ...comunes, 'paginas/terminal.js', 'xterm/xterm.js', 'xterm/xterm.css',
    'programas/laterales.js', 'programas/laterales.wasm'];
  const formulario = (programa) => ['formulario.html', ...comunes, 'paginas/formularios.js',
    'paginas/formulario.js', 'programas/' + programa + '.js', 'programas/' + programa + '.wasm'];
  const sitio = todos('').filter((f) => !f.endsWith('LICENSE'));
  console.log('first load, gzip -9:');
  console.log('  index                     ' + kB(suma(['index.html', 'estilo.css', 'paginas/programas.js'])));
  console.log('  laterales at its terminal ' + kB(suma(terminal)));
  console.log('  perfil\'s form             ' + kB(suma(formulario('perfil'))));
  console.log('  subunidad\'s form          ' + kB(suma(formulario('subunidad'))));
  console.log('  the whole site            ' + kB(suma(sitio)) + ' (' + sitio.length + ' files; goal 1500 kB)');
  for (const f of sitio.filter((f) => f.endsWith('.wasm'))) console.log('    ' + f.padEnd(28) + kB(gzip(f)));
  console.log('    xterm/xterm.js            ' + kB(gzip('xterm/xterm.js')));
}

async function enElNavegador(navegador, origen) {
  const cargas = [];
  for (let k = 0; k < RUNS; k++) {
    const pagina = await navegador.newPage();
    await pagina.setCacheEnabled(false);
    await pagina.goto(origen + '/terminal.html?programa=laterales');
    await pagina.waitForFunction(() => window.riegoSesion && window.riegoSesion.primeraEspera !== null);
    cargas.push(await pagina.evaluate(() => window.riegoSesion.primeraEspera));
    await pagina.close();
  }
  console.log('navigation to the first prompt of laterales: ' + mediana(cargas).toFixed(0) + ' ms (median of ' +
    RUNS + ' loads, from ' + Math.min(...cargas).toFixed(0) + ' to ' + Math.max(...cargas).toFixed(0) + ' ms; goal 1000 ms)');

  const pagina = await navegador.newPage();
  await pagina.goto(origen + '/terminal.html?programa=laterales');
  const veces = await pagina.evaluate(async (bytes, runs) => {
    const datos = new Uint8Array(bytes);
    const medidas = [];
    for (let k = 0; k < runs; k++) {
      let leido = 0, fin, valor;
      const hecho = new Promise((r) => { fin = r; });
      const inicio = performance.now();
      await ejecutarPrograma('laterales', [], {
        environment: () => ({}), isTerminal: () => false, close: () => '',
        write: () => '',
        read(fd, n) { const t = datos.subarray(leido, leido + n); leido += t.length; return t; },
        exited: (v) => fin(v),
      });
      valor = await hecho;
      if (valor !== 0) throw new Error('laterales ended with ' + valor);
      medidas.push(performance.now() - inicio);
    }
    return medidas;
  }, Array.from(entrada), VECES);
  await pagina.close();
  return mediana(veces);
}

function cronometrar(orden, argumentos) {
  const veces = [];
  for (let k = 0; k < VECES; k++) {
    const inicio = process.hrtime.bigint();
    const r = spawnSync(orden, argumentos, { input: entrada, maxBuffer: 1 << 30 });
    if (r.status !== 0) throw new Error(orden + ' ended with ' + r.status);
    veces.push(Number(process.hrtime.bigint() - inicio) / 1e6);
  }
  return mediana(veces);
}

(async () => {
  tamanos();
  const servidor = await servir(webDir);
  const chromium = await arrancar();
  if (!chromium.navegador) {
    console.log('the browser figures are not measured: ' + chromium.razon);
    await servidor.cerrar();
    return;
  }
  try {
    const navegador = await enElNavegador(chromium.navegador, servidor.origen);
    const nodo = cronometrar('node', [path.join(webDir, '..', 'wasm', 'laterales', 'laterales.js')]);
    const nativo = cronometrar(native, []);
    console.log(CALCULOS + ' laterales calculations (case1_many_emitters) in one session, medians of ' + VECES + ':');
    const linea = (que, ms) => console.log('  ' + que.padEnd(36) + ms.toFixed(0) + ' ms, ' +
      (1000 * ms / CALCULOS).toFixed(1) + ' us each');
    linea('in the browser (instance and run)', navegador);
    linea('under node (process)', nodo);
    linea('native (process)', nativo);
    console.log('  browser / native                    ' + (navegador / nativo).toFixed(1));
  } finally {
    await chromium.cerrar();
    await servidor.cerrar();
  }
})();
