// The page in headless Chromium, served on 127.0.0.1: dialogue sessions
// typed into the terminal against their transcripts, the ñ, the end of the
// input, Ctrl-C and a new start, a line at a pause, the saved session, the
// perfil and subunidad forms, the table picker; no request outside 127.0.0.1; a screenshot
// of each page in the build folder.
//
// usage: node --test web/test/pagina.test.js (make test-browser), with RIEGO_WEB_DIR
// (build/web), RIEGO_SOURCE_DIR and RIEGO_WASM_DIR (build/wasm).
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { servir } = require('./servidor');
const { arrancar } = require('./navegador');
const { pantalla, textoDePantalla } = require('./pantalla');

const webDir = process.env.RIEGO_WEB_DIR;
const sourceDir = process.env.RIEGO_SOURCE_DIR;
const wasmDir = process.env.RIEGO_WASM_DIR;
const capturas = path.join(webDir, '..', 'web-screenshots');
const transcripts = path.join(sourceDir, 'tests', 'transcripts');

let servidor, chromium, fuera = [];

test.before(async () => {
  servidor = await servir(webDir);
  chromium = await arrancar();
  fs.mkdirSync(capturas, { recursive: true });
});
test.after(async () => {
  if (chromium.cerrar) await chromium.cerrar();
  await servidor.cerrar();
});

// A page of the site, every request it makes recorded: those that leave
// 127.0.0.1 in `fuera`, errors of its scripts in `errores`.
async function abrir(t, direccion) {
  if (!chromium.navegador) {
    t.skip(chromium.razon);
    return null;
  }
  const pagina = await chromium.navegador.newPage();
  pagina.errores = [];
  pagina.on('request', (peticion) => {
    const url = peticion.url();
    if (!url.startsWith(servidor.origen + '/') && !url.startsWith('data:') && !url.startsWith('blob:')) fuera.push(url);
  });
  pagina.on('pageerror', (error) => pagina.errores.push(String(error)));
  await pagina.setViewport({ width: 1100, height: 900 });
  await pagina.goto(servidor.origen + '/' + direccion, { waitUntil: 'load' });
  return pagina;
}

async function captura(pagina, nombre) {
  await pagina.screenshot({ path: path.join(capturas, nombre + '.png'), fullPage: true });
}

// Waits until the program waits for a line and the terminal has drawn all.
async function hastaQueEspere(pagina) {
  await pagina.waitForFunction(() => window.riegoSesion && window.riegoSesion.esperando &&
    window.riegoSesion.escrituras === 0, { timeout: 20000 });
}
async function hastaQueTermine(pagina) {
  await pagina.waitForFunction(() => window.riegoSesion.estado !== null && window.riegoSesion.escrituras === 0,
    { timeout: 20000 });
}
async function teclear(pagina, linea) {
  await pagina.keyboard.type(linea);
  await pagina.keyboard.press('Enter');
}

// A transcript's session typed line by line, each when the program waits
// for it; the terminal's text is the transcript's screen with each typed
// line echoed where the program read it.
async function sesionDeTranscripcion(t, programa, caso) {
  const pagina = await abrir(t, 'terminal.html?programa=' + programa);
  if (!pagina) return null;
  const base = path.join(transcripts, programa, caso);
  const lineas = fs.readFileSync(base + '.in', 'latin1').split('\n');
  if (lineas[lineas.length - 1] === '') lineas.pop();
  await pagina.click('#terminal');
  for (const linea of lineas) {
    await hastaQueEspere(pagina);
    await teclear(pagina, linea);
  }
  await hastaQueTermine(pagina);
  const sesion = await pagina.evaluate(() => ({
    estado: window.riegoSesion.estado, lecturas: window.riegoSesion.lecturas, texto: window.riegoSesion.texto(),
  }));
  const salida = fs.readFileSync(base + '.out');
  assert.strictEqual(String(sesion.estado), fs.readFileSync(base + '.status', 'latin1').trim());
  assert.strictEqual(sesion.lecturas.length, lineas.length, 'one read for each typed line');
  // The screen's bytes are UTF-8 (the page's locale); the transcript's are
  // the texts' own, 0xE7 for ñ.
  const enPantalla = Buffer.from(pantalla(salida), 'utf8');
  let tecleado = '';
  let desde = 0;
  sesion.lecturas.forEach((hasta, k) => {
    const trozo = enPantalla.subarray(desde, hasta).toString('utf8');
    assert.ok(hasta === 0 || enPantalla[hasta - 1] === 0x0a, 'the question\'s line is ended before line ' + (k + 1) + ' is read');
    tecleado += trozo + lineas[k] + '\n';
    desde = hasta;
  });
  tecleado += enPantalla.subarray(desde).toString('utf8');
  assert.strictEqual(sesion.texto, textoDePantalla(tecleado, 100));
  assert.deepStrictEqual(pagina.errores, []);
  return pagina;
}

test('index lists every program with a line on what it computes', async (t) => {
  const pagina = await abrir(t, 'index.html');
  if (!pagina) return;
  const enlaces = await pagina.$$eval('#programas a', (a) => a.map((e) => e.getAttribute('href')));
  assert.deepStrictEqual(enlaces, ['terminal.html?programa=laterales', 'terminal.html?programa=tuberias',
    'terminal.html?programa=tolerancias', 'terminal.html?programa=coeficientes', 'formulario.html?programa=perfil',
    'formulario.html?programa=subunidad']);
  await captura(pagina, 'index');
  await pagina.close();
  for (const otra of ['ayuda', 'tabla']) {
    const vista = await abrir(t, otra + '.html');
    await captura(vista, otra);
    assert.deepStrictEqual(vista.errores, []);
    await vista.close();
  }
});

test('a laterales session at the terminal is its transcript, with the ñ', async (t) => {
  const pagina = await sesionDeTranscripcion(t, 'laterales', 'case2_online');
  if (!pagina) return;
  const texto = await pagina.evaluate(() => window.riegoSesion.texto());
  assert.match(texto, /\(3\) pequeña\?/);
  await captura(pagina, 'terminal-laterales');
  await pagina.close();
});

test('a tuberias session at the terminal is its transcript, with "/" and commas', async (t) => {
  const pagina = await sesionDeTranscripcion(t, 'tuberias', 'reuse');
  if (!pagina) return;
  await captura(pagina, 'terminal-tuberias');
  await pagina.close();
});

test('Ctrl-D at a question ends the input with the program\'s message; Ctrl-C ends it; a new start, offline', async (t) => {
  const pagina = await abrir(t, 'terminal.html?programa=tolerancias');
  if (!pagina) return;
  await pagina.click('#terminal');
  await hastaQueEspere(pagina);
  await pagina.keyboard.down('Control');
  await pagina.keyboard.press('KeyD');
  await pagina.keyboard.up('Control');
  await hastaQueTermine(pagina);
  let sesion = await pagina.evaluate(() => ({ estado: window.riegoSesion.estado, texto: window.riegoSesion.texto() }));
  assert.strictEqual(sesion.estado, 1);
  assert.strictEqual(sesion.texto.split('\n').pop(), 'tolerancias: fin de la entrada de datos');

  // Once a program has run, the page needs no connection to run it again.
  await pagina.setOfflineMode(true);
  await pagina.click('#de-nuevo');
  await hastaQueEspere(pagina);
  await pagina.keyboard.type('12');
  await pagina.keyboard.down('Control');
  await pagina.keyboard.press('KeyC');
  await pagina.keyboard.up('Control');
  await hastaQueTermine(pagina);
  sesion = await pagina.evaluate(() => ({ estado: window.riegoSesion.estado, texto: window.riegoSesion.texto() }));
  assert.strictEqual(sesion.estado, 'interrumpido');
  assert.strictEqual(sesion.texto.split('\n').pop(), '12^C');
  assert.match(await pagina.$eval('#estado', (e) => e.textContent), /interrumpido con Ctrl-C/);

  await pagina.click('#de-nuevo');
  await hastaQueEspere(pagina);
  sesion = await pagina.evaluate(() => ({ estado: window.riegoSesion.estado, texto: window.riegoSesion.texto() }));
  assert.strictEqual(sesion.estado, null);
  assert.ok(!sesion.texto.includes('^C'), 'the terminal starts afresh');

  // A mistyped answer, corrected with Backspace before Enter, then one
  // left wrong: at a terminal the program says why and asks again.
  await pagina.keyboard.type('1x');
  await pagina.keyboard.press('Backspace');
  await pagina.keyboard.press('Backspace');
  await teclear(pagina, 'x');
  await hastaQueEspere(pagina);
  sesion = await pagina.evaluate(() => ({ estado: window.riegoSesion.estado, texto: window.riegoSesion.texto() }));
  const ultimas = sesion.texto.split('\n').slice(-2);
  assert.strictEqual(ultimas[0].trimEnd(), 'x');  // the blank Backspace left
  assert.match(ultimas[1], /^tolerancias: entrada no valida: /);
  assert.strictEqual(sesion.estado, null, 'the program asks again');
  assert.deepStrictEqual(pagina.errores, []);
  await pagina.close();
});

test('a line typed at a pause is not run: the program says so and goes on; the session saved as text', async (t) => {
  const pagina = await abrir(t, 'terminal.html?programa=laterales');
  if (!pagina) return;
  await pagina.click('#terminal');
  // A rising lateral that may lose only 0.5 m over a 1 m rise: no diameter
  // brackets the loss, and the program pauses.
  for (const linea of ['1', '2', '100 1 4 10', '2', '0.5 0.01']) {
    await hastaQueEspere(pagina);
    await teclear(pagina, linea);
  }
  await hastaQueEspere(pagina);
  let texto = await pagina.evaluate(() => window.riegoSesion.texto());
  assert.match(texto, /root must be bracketed for zbrent/);
  assert.ok(!texto.includes('Resultados'), 'the program waits at the pause');
  await teclear(pagina, 'ls -l');
  await hastaQueEspere(pagina);
  texto = await pagina.evaluate(() => window.riegoSesion.texto());
  assert.ok(texto.includes('\nls -l\nlaterales: no se pudo ejecutar la orden: Function not implemented\n'), texto);
  assert.ok(texto.includes('Presion minima en el lateral'), 'the calculation went on');

  const descargas = fs.mkdtempSync(path.join(os.tmpdir(), 'riego-descargas-'));
  const cdp = await pagina.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: descargas });
  await pagina.click('#guardar');
  const guardado = path.join(descargas, 'laterales-sesion.txt');
  for (let k = 0; k < 100 && !fs.existsSync(guardado); k++) await new Promise((r) => setTimeout(r, 50));
  assert.strictEqual(fs.readFileSync(guardado, 'utf8'), texto + '\n');
  fs.rmSync(descargas, { recursive: true, force: true });
  await captura(pagina, 'terminal-pausa');
  await pagina.close();
});

// A form filled with a transcript's arguments (one a line): an option
// followed by another, or by nothing, is a box to tick; the value of an
// option named in `ficheros` is a file of the transcript's folder, chosen
// in the picker. Calculates, and gives what the page shows and offers.
async function formularioDeTranscripcion(pagina, programa, argumentos, ficheros = []) {
  const carpeta = path.join(transcripts, programa);
  for (let k = 0; k < argumentos.length; k++) {
    const campo = '[name="' + argumentos[k] + '"]';
    if (k + 1 === argumentos.length || argumentos[k + 1].startsWith('--')) {
      await pagina.click(campo);
    } else if (ficheros.includes(argumentos[k])) {
      await (await pagina.$(campo)).uploadFile(path.join(carpeta, argumentos[++k]));
    } else {
      await pagina.type(campo, argumentos[++k]);
    }
  }
  await pagina.evaluate(() => { window.riegoResultado = null; });
  await pagina.click('#formulario button[type=submit]');
  await pagina.waitForFunction(() => window.riegoResultado, { timeout: 20000 });
  return pagina.evaluate(async () => {
    const enlaces = {};
    for (const a of document.querySelectorAll('#descargas a')) enlaces[a.download] = await (await fetch(a.href)).text();
    const svg = document.querySelector('#dibujo svg');
    return {
      estado: window.riegoResultado.estado,
      informe: document.getElementById('informe').textContent,
      errores: document.getElementById('errores').textContent,
      enlaces,
      dibujado: svg ? svg.querySelectorAll('path, polyline, line, circle, rect').length : 0,
      ancho: svg ? svg.getBoundingClientRect().width : 0,
    };
  });
}

function argumentosDe(programa, caso) {
  return fs.readFileSync(path.join(transcripts, programa, caso + '.args'), 'utf8').split('\n').filter((l) => l !== '');
}

// The files a program writes under node for the same arguments, each under
// the name the page gives it (option, name).
function ficherosBajoNode(programa, argumentos, ficheros) {
  const carpeta = fs.mkdtempSync(path.join(os.tmpdir(), 'riego-' + programa + '-'));
  const escritos = ficheros.flatMap(([opcion, nombre]) => [opcion, path.join(carpeta, nombre)]);
  execFileSync('node', [path.join(wasmDir, programa, programa + '.js'), ...argumentos, ...escritos],
    { cwd: path.join(transcripts, programa) });
  const contenido = {};
  for (const [, nombre] of ficheros) contenido[nombre] = fs.readFileSync(path.join(carpeta, nombre), 'utf8');
  fs.rmSync(carpeta, { recursive: true, force: true });
  return contenido;
}

// The perfil form filled with a transcript's options: its report is the
// transcript's; its CSV and SVG are what the same program writes under node
// (whose files perfil.files checks against the independent model), and the
// SVG is drawn in the page.
test('the perfil form gives the report, draws the SVG and offers the CSV and SVG', async (t) => {
  const pagina = await abrir(t, 'formulario.html?programa=perfil');
  if (!pagina) return;
  const base = path.join(transcripts, 'perfil', 'flat_mean_flow');
  const argumentos = argumentosDe('perfil', 'flat_mean_flow');
  const resultado = await formularioDeTranscripcion(pagina, 'perfil', argumentos);
  assert.strictEqual(resultado.estado, 0);
  assert.strictEqual(resultado.errores, '');
  assert.strictEqual(resultado.informe, pantalla(fs.readFileSync(base + '.out')));
  assert.deepStrictEqual(resultado.enlaces,
    ficherosBajoNode('perfil', argumentos, [['--emisores', 'perfil.csv'], ['--svg', 'perfil.svg']]));
  assert.ok(resultado.dibujado > 0 && resultado.ancho > 100, 'the SVG is drawn in the page');
  assert.deepStrictEqual(pagina.errores, []);
  await captura(pagina, 'formulario-perfil');

  // A refused option: the program's one line, no files.
  await pagina.evaluate(() => { window.riegoResultado = null; });
  await pagina.$eval('[name="--diametro"]', (e) => { e.value = '0'; });
  await pagina.click('#formulario button[type=submit]');
  await pagina.waitForFunction(() => window.riegoResultado, { timeout: 20000 });
  const rechazo = await pagina.evaluate(() => ({
    estado: window.riegoResultado.estado, errores: document.getElementById('errores').textContent,
    descargas: document.querySelectorAll('#descargas a').length,
  }));
  assert.strictEqual(rechazo.estado, 1);
  assert.match(rechazo.errores, /^perfil: .*\n$/);
  assert.strictEqual(rechazo.descargas, 0);
  await pagina.close();
});

// The subunidad form: the reference subunit, whose report is its
// transcript's and whose three files are what subunidad writes under node
// (subunidad.files checks those against the independent model), the SVG
// drawn; then a design from a catalogue chosen in the picker, with the box
// of --disenar ticked, whose report is its transcript's.
test('the subunidad form gives the report, draws the SVG, offers three files, and designs from a chosen catalogue', async (t) => {
  const pagina = await abrir(t, 'formulario.html?programa=subunidad');
  if (!pagina) return;
  const argumentos = argumentosDe('subunidad', 'reference_mean_flow');
  const resultado = await formularioDeTranscripcion(pagina, 'subunidad', argumentos);
  const base = path.join(transcripts, 'subunidad', 'reference_mean_flow');
  assert.strictEqual(resultado.estado, 0);
  assert.strictEqual(resultado.errores, '');
  assert.strictEqual(resultado.informe, pantalla(fs.readFileSync(base + '.out')));
  assert.deepStrictEqual(resultado.enlaces, ficherosBajoNode('subunidad', argumentos, [
    ['--tabla-laterales', 'subunidad-laterales.csv'], ['--emisores', 'subunidad-emisores.csv'], ['--svg', 'subunidad.svg']]));
  assert.ok(resultado.dibujado > 0 && resultado.ancho > 100, 'the SVG is drawn in the page');
  assert.deepStrictEqual(pagina.errores, []);
  await captura(pagina, 'formulario-subunidad');
  await pagina.close();

  const diseno = await abrir(t, 'formulario.html?programa=subunidad');
  const caso = 'design_priced_two_sections';
  const disenado = await formularioDeTranscripcion(diseno, 'subunidad', argumentosDe('subunidad', caso), ['--catalogo']);
  assert.strictEqual(String(disenado.estado), fs.readFileSync(path.join(transcripts, 'subunidad', caso + '.status'), 'latin1').trim());
  assert.strictEqual(disenado.informe, pantalla(fs.readFileSync(path.join(transcripts, 'subunidad', caso + '.out'))));
  // Priced: the chosen file, not the built-in catalogue, which has no prices.
  assert.match(disenado.informe, /Coste \(precios del catalogo\)/);
  assert.deepStrictEqual(diseno.errores, []);
  await captura(diseno, 'formulario-subunidad-diseno');
  await diseno.close();
});

// The programs with a table mode, as the page has them from CMake's
// RIEGO_TABLE_PROGRAMS (web/CMakeLists.txt writes paginas/tablas.js).
function programasConTabla() {
  const texto = fs.readFileSync(path.join(webDir, 'paginas', 'tablas.js'), 'utf8');
  return Array.from(texto.match(/\[(.*)\]/)[1].matchAll(/'([^']+)'/g), (m) => m[1]);
}

// tests/web/tables/<program>.csv through the file picker: the result CSV,
// the error lines and the status are what `<program> --tabla -` gives
// under node for the same file (its own tests check those against their
// expected tables).
test('a table through the file picker', async (t) => {
  const programas = programasConTabla();
  if (programas.length === 0) {
    t.skip('no program has a table mode here (RIEGO_TABLE_PROGRAMS is empty)');
    return;
  }
  const pagina = await abrir(t, 'tabla.html');
  if (!pagina) return;
  for (const programa of programas) {
    const tabla = path.join(sourceDir, 'tests', 'web', 'tables', programa + '.csv');
    assert.ok(fs.existsSync(tabla), 'the table of ' + programa + ' for the picker, ' + tabla);
    let esperado;
    try {
      esperado = { estado: 0, salida: execFileSync('node', [path.join(wasmDir, programa, programa + '.js'), '--tabla', '-'],
        { input: fs.readFileSync(tabla), stdio: ['pipe', 'pipe', 'pipe'] }), errores: Buffer.alloc(0) };
    } catch (fallo) {
      esperado = { estado: fallo.status, salida: fallo.stdout, errores: fallo.stderr };
    }
    await pagina.evaluate(() => { window.riegoTabla = null; });
    await pagina.select('#programa', programa);
    const elegir = await pagina.$('#fichero');
    await elegir.uploadFile(tabla);
    await pagina.waitForFunction(() => window.riegoTabla, { timeout: 20000 });
    const hecho = await pagina.evaluate(async () => {
      const a = document.querySelector('#descarga a');
      return {
        estado: window.riegoTabla.estado,
        salida: a ? Array.from(new Uint8Array(await (await fetch(a.href)).arrayBuffer())) : [],
        nombre: a ? a.download : null,
        errores: Array.from(document.querySelectorAll('#errores li'), (li) => li.textContent),
      };
    });
    assert.ok(esperado.estado === 0 || esperado.estado === 1, programa + ' --tabla - ends with 0 or 1 on its table');
    assert.strictEqual(hecho.estado, esperado.estado, programa);
    assert.deepStrictEqual(Buffer.from(hecho.salida), esperado.salida, programa);
    assert.deepStrictEqual(hecho.errores, pantalla(esperado.errores).split('\n').filter((l) => l !== ''), programa);
    assert.strictEqual(hecho.nombre, esperado.estado <= 1 ? programa + '-' + programa + '.csv' : null, programa);
    await captura(pagina, 'tabla-' + programa);
  }
  assert.deepStrictEqual(pagina.errores, []);
  await pagina.close();
});

test('no request left 127.0.0.1', () => {
  assert.deepStrictEqual(fuera, []);
});
