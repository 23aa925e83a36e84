// The table mode of a program from a file picker: the chosen CSV is the
// standard input of `PROGRAM --tabla -`, its standard output the result CSV
// offered for download, its standard error the rows with an error, one a
// line.
(function () {
  const elegir = document.getElementById('programa');
  const fichero = document.getElementById('fichero');
  const estado = document.getElementById('estado');
  for (const nombre of PROGRAMAS_CON_TABLA) elegir.add(new Option(nombre, nombre));
  if (PROGRAMAS_CON_TABLA.length === 0) {
    estado.textContent = 'Ningún programa de esta versión tiene todavía el modo de tabla.';
    fichero.disabled = true;
    return;
  }

  async function calcular(nombre, entrada) {
    const salida = [], errores = [];
    let leido = 0, fin;
    const terminado = new Promise((resolver) => { fin = resolver; });
    const host = {
      environment: () => ({ LANG: 'es_ES.UTF-8' }),
      isTerminal: () => false,
      write(fd, bytes) {
        (fd === 2 ? errores : salida).push(bytes);
        return '';
      },
      read(fd, tamano) {
        const trozo = entrada.subarray(leido, leido + tamano);
        leido += trozo.length;
        return trozo;
      },
      close: () => '',
      exited: (valor) => fin(valor),
    };
    await ejecutarPrograma(nombre, ['--tabla', '-'], host);
    return { valor: await terminado, salida, errores };
  }

  fichero.addEventListener('change', async () => {
    const elegido = fichero.files[0];
    const nombre = elegir.value;
    if (!elegido) return;
    window.riegoTabla = null;
    estado.textContent = 'Calculando ' + elegido.name + '…';
    const descarga = document.getElementById('descarga');
    const lista = document.getElementById('errores');
    descarga.replaceChildren();
    lista.replaceChildren();
    try {
      const { valor, salida, errores } = await calcular(nombre, new Uint8Array(await elegido.arrayBuffer()));
      // 0: every row computed; 1: the rows with an error listed, the others
      // computed. Any other status is no table, only its error line.
      if (valor === 0 || valor === 1) {
        const enlace = document.createElement('a');
        enlace.href = URL.createObjectURL(new Blob(salida, { type: 'text/csv' }));
        enlace.download = elegido.name.replace(/\.csv$/i, '') + '-' + nombre + '.csv';
        enlace.textContent = 'Descargar ' + enlace.download;
        descarga.appendChild(enlace);
      }
      for (const linea of comoPantalla(errores).split('\n')) {
        if (linea === '') continue;
        const li = document.createElement('li');
        li.textContent = linea;
        lista.appendChild(li);
      }
      estado.textContent = nombre + ' ha terminado (estado ' + valor + ')' +
        (lista.children.length ? ': ' + lista.children.length + ' líneas de error.' : '.');
      window.riegoTabla = { estado: valor };
    } catch (error) {
      if (error && error.name === 'ExitStatus') return;
      estado.textContent = 'No se pudo ejecutar ' + nombre + ': ' + error;
    }
  });
})();
