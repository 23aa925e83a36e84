// What a terminal shows of bytes written to it, modelled apart from the
// page's terminal: the texts' bytes as a UTF-8 console gets them (each byte
// its Latin-1 character, 0xE7 as ñ), then the text laid on a screen of
// `columnas` columns where a line feed (and a form feed, as xterm takes it)
// starts a new line at its left, a carriage return goes back to the left, a
// backspace one column back, and a character overwrites what is under it.
// Lines come out without the cells never written at their end, as xterm
// gives them (a blank written stays), the empty last ones left out.

function pantalla(bytes) {
  let texto = '';
  for (const b of bytes) texto += String.fromCharCode(b === 0xe7 ? 0xf1 : b);
  return texto;
}

function textoDePantalla(texto, columnas) {
  const lineas = [[]];
  let columna = 0;
  for (const caracter of texto) {
    if (caracter === '\n' || caracter === '\f') {
      lineas.push([]);
      columna = 0;
    } else if (caracter === '\r') {
      columna = 0;
    } else if (caracter === '\b') {
      columna = Math.max(0, columna - 1);
    } else {
      if (columna === columnas) {
        lineas.push([]);
        columna = 0;
      }
      const linea = lineas[lineas.length - 1];
      while (linea.length < columna) linea.push(null);
      linea[columna++] = caracter;
    }
  }
  const hechas = lineas.map((l) => {
    while (l.length > 0 && l[l.length - 1] === null) l.pop();
    return l.map((c) => (c === null ? ' ' : c)).join('');
  });
  while (hechas.length > 0 && hechas[hechas.length - 1] === '') hechas.pop();
  return hechas.join('\n');
}

module.exports = { pantalla, textoDePantalla };
