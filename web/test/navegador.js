// Headless Chromium, driven by puppeteer-core: Debian's chromium found on
// PATH, or the one RIEGO_CHROMIUM names. It is started with no background
// networking, a fresh profile, and without its sandbox only when running as
// root (where it will not start with it).
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

function chromium() {
  if (process.env.RIEGO_CHROMIUM) return process.env.RIEGO_CHROMIUM;
  for (const carpeta of (process.env.PATH || '').split(path.delimiter)) {
    for (const nombre of ['chromium', 'chromium-browser']) {
      const fichero = path.join(carpeta, nombre);
      if (fs.existsSync(fichero)) return fichero;
    }
  }
  return null;
}

// The browser, or the reason it cannot start.
async function arrancar() {
  const ejecutable = chromium();
  if (!ejecutable) return { razon: 'chromium is not on PATH and RIEGO_CHROMIUM is not set' };
  const perfil = fs.mkdtempSync(path.join(os.tmpdir(), 'riego-chromium-'));
  const opciones = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--user-data-dir=' + perfil];
  if (process.getuid && process.getuid() === 0) opciones.push('--no-sandbox');
  try {
    const navegador = await puppeteer.launch({ executablePath: ejecutable, headless: true, args: opciones });
    return {
      navegador,
      cerrar: async () => {
        await navegador.close();
        fs.rmSync(perfil, { recursive: true, force: true });
      },
    };
  } catch (error) {
    fs.rmSync(perfil, { recursive: true, force: true });
    return { razon: 'chromium could not start: ' + String(error.message).split('\n')[0] };
  }
}

module.exports = { arrancar };
