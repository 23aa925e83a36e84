// A program that takes options, run from a form: the options typed, the
// files it writes named by the page; its report shown, its picture drawn,
// its files offered for download, its error line shown.
(function () {
  const nombre = new URLSearchParams(location.search).get('programa');
  const programa = PROGRAMAS.find((p) => p.nombre === nombre && p.forma === 'opciones');
  const formulario = FORMULARIOS[nombre];
  const estado = document.getElementById('estado');
  if (!programa || !formulario) {
    estado.textContent = 'No hay ningún programa de opciones con ese nombre.';
    return;
  }
  document.title = nombre + ' — riego localizado';
  document.getElementById('titulo').textContent = nombre;
  document.getElementById('calcula').textContent = programa.calcula;

  const campos = document.getElementById('campos');
  for (const grupo of formulario.grupos) {
    const fieldset = document.createElement('fieldset');
    const legend = document.createElement('legend');
    legend.textContent = grupo.titulo;
    fieldset.appendChild(legend);
    for (const campo of grupo.campos) {
      const label = document.createElement('label');
      label.textContent = campo.etiqueta + ' ';
      let entrada;
      if (campo.elegir) {
        entrada = document.createElement('select');
        for (const [valor, texto] of campo.elegir) entrada.add(new Option(texto, valor));
      } else if (campo.marca || campo.fichero) {
        entrada = document.createElement('input');
        entrada.type = campo.marca ? 'checkbox' : 'file';
        if (campo.fichero) entrada.dataset.fichero = campo.fichero;
      } else {
        entrada = document.createElement('input');
        entrada.type = 'text';
        entrada.inputMode = 'decimal';
      }
      entrada.name = campo.opcion;
      label.appendChild(entrada);
      fieldset.append(label, document.createElement('br'));
    }
    campos.appendChild(fieldset);
  }

  async function calcular() {
    // A ticked box is its option alone; a chosen file is written into the
    // program's memory under its name, which the option gives.
    const argumentos = [], entradas = [];
    for (const entrada of campos.querySelectorAll('input, select')) {
      if (entrada.type === 'checkbox') {
        if (entrada.checked) argumentos.push(entrada.name);
      } else if (entrada.type === 'file') {
        if (entrada.files.length === 0) continue;
        entradas.push([entrada.dataset.fichero, new Uint8Array(await entrada.files[0].arrayBuffer())]);
        argumentos.push(entrada.name, entrada.dataset.fichero);
      } else {
        const valor = entrada.value.trim();
        if (valor !== '') argumentos.push(entrada.name, valor);
      }
    }
    for (const f of formulario.ficheros) argumentos.push(f.opcion, f.nombre);
    const salida = [], errores = [];
    let fin;
    const terminado = new Promise((resolver) => { fin = resolver; });
    const host = {
      environment: () => ({ LANG: 'es_ES.UTF-8' }),
      isTerminal: () => false,
      write(fd, bytes) {
        (fd === 2 ? errores : salida).push(bytes);
        return '';
      },
      read: () => new Uint8Array(0),
      close: () => '',
      exited: (valor) => fin(valor),
    };
    estado.textContent = 'Calculando…';
    const instancia = await ejecutarPrograma(nombre, argumentos, host, entradas);
    const valor = await terminado;
    document.getElementById('informe').textContent = comoPantalla(salida);
    document.getElementById('errores').textContent = comoPantalla(errores);
    const dibujo = document.getElementById('dibujo');
    const descargas = document.getElementById('descargas');
    dibujo.replaceChildren();
    descargas.replaceChildren();
    if (valor === 0) {
      for (const f of formulario.ficheros) {
        const contenido = instancia.FS.readFile(f.nombre);
        const enlace = document.createElement('a');
        enlace.href = URL.createObjectURL(new Blob([contenido], { type: f.tipo }));
        enlace.download = f.nombre;
        enlace.textContent = 'Descargar ' + f.nombre;
        enlace.className = 'descarga';
        descargas.append(enlace, ' ');
        if (f.dibujo) {
          const svg = new DOMParser().parseFromString(new TextDecoder().decode(contenido), 'image/svg+xml');
          dibujo.appendChild(document.importNode(svg.documentElement, true));
        }
      }
    }
    estado.textContent = nombre + ' ha terminado (estado ' + valor + ').';
    window.riegoResultado = { estado: valor };
  }

  document.getElementById('formulario').addEventListener('submit', (evento) => {
    evento.preventDefault();
    window.riegoResultado = null;
    calcular().catch((error) => {
      if (error && error.name === 'ExitStatus') return;
      estado.textContent = 'No se pudo ejecutar ' + nombre + ': ' + error;
    });
  });
})();
