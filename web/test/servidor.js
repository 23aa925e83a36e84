// A static server for the page on 127.0.0.1, on a port the system chooses:
// the files of one folder, nothing else. Used by the browser test and the
// page's benchmark, which start and stop it.
const http = require('http');
const fs = require('fs');
const path = require('path');

const TIPOS = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.txt': 'text/plain; charset=utf-8',
};

function servir(carpeta) {
  const raiz = path.resolve(carpeta);
  const servidor = http.createServer((peticion, respuesta) => {
    const ruta = decodeURIComponent(new URL(peticion.url, 'http://127.0.0.1').pathname);
    const fichero = path.join(raiz, ruta.endsWith('/') ? ruta + 'index.html' : ruta);
    if (!fichero.startsWith(raiz + path.sep) || !fs.existsSync(fichero) || !fs.statSync(fichero).isFile()) {
      respuesta.writeHead(404).end();
      return;
    }
    respuesta.writeHead(200, { 'Content-Type': TIPOS[path.extname(fichero)] || 'application/octet-stream' });
    fs.createReadStream(fichero).pipe(respuesta);
  });
  return new Promise((resolve) => {
    servidor.listen(0, '127.0.0.1', () => resolve({
      origen: 'http://127.0.0.1:' + servidor.address().port,
      cerrar: () => new Promise((hecho) => servidor.close(hecho)),
    }));
  });
}

module.exports = { servir };
