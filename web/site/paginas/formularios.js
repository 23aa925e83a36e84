// The forms of the programs that take options: for each, its fields in the
// order of its help, each an option with its Spanish label; the files it
// writes are named by the page. A field left empty is not passed, so that
// the program's own defaults and refusals hold.
const FORMULARIOS = {
  perfil: {
    grupos: [
      { titulo: 'El lateral', campos: [
        { opcion: '--longitud', etiqueta: 'Longitud del lateral, m' },
        { opcion: '--numero-emisores', etiqueta: 'o número de emisores' },
        { opcion: '--separacion', etiqueta: 'Separación entre emisores, m' },
        { opcion: '--primero', etiqueta: 'De la entrada al primer emisor, m (por omisión la separación)' },
        { opcion: '--diametro', etiqueta: 'Diámetro interior, mm' },
        { opcion: '--rugosidad', etiqueta: 'Rugosidad absoluta, mm (por omisión 0.002)' },
        { opcion: '--pendiente', etiqueta: 'Pendiente, m/m (positiva si sube desde la entrada)' },
        { opcion: '--conexion', etiqueta: 'Conexión del emisor', elegir: [['', 'en línea (por omisión)'], ['1', 'sobre línea'], ['2', 'en línea'], ['3', 'microtubo']] },
        { opcion: '--tamano', etiqueta: 'Tamaño de la conexión sobre línea', elegir: [['', '2 (por omisión)'], ['1', '1'], ['2', '2'], ['3', '3']] },
        { opcion: '--fe', etiqueta: 'Longitud equivalente del microtubo, m' },
      ] },
      { titulo: 'El emisor: q = K h^X (l/h, m)', campos: [
        { opcion: '--k', etiqueta: 'K' },
        { opcion: '--x', etiqueta: 'X' },
        { opcion: '--caudal-nominal', etiqueta: 'o, en lugar de K, caudal nominal, l/h' },
        { opcion: '--presion-nominal', etiqueta: 'y presión nominal, m' },
      ] },
      { titulo: 'El funcionamiento (uno de los tres)', campos: [
        { opcion: '--caudal-medio', etiqueta: 'Caudal medio de los emisores, l/h' },
        { opcion: '--presion-entrada', etiqueta: 'Presión a la entrada, m' },
        { opcion: '--presion-final', etiqueta: 'Presión en el último emisor, m' },
        { opcion: '--alimentacion', etiqueta: 'Alimentación: extremo, una distancia en m, u optima' },
      ] },
      { titulo: 'La uniformidad', campos: [
        { opcion: '--cv', etiqueta: 'Coeficiente de variación de fabricación (por omisión 0)' },
        { opcion: '--emisores-planta', etiqueta: 'Emisores por planta (por omisión 1)' },
        { opcion: '--uniformidad', etiqueta: 'Uniformidad de emisión objetivo (0 a 1)' },
      ] },
      { titulo: 'Los ficheros', campos: [
        { opcion: '--separador', etiqueta: 'Separador del CSV', elegir: [['', '; con coma decimal (por omisión)'], [',', ', con punto decimal']] },
      ] },
    ],
    // The files the page asks for and offers: option, file name, type.
    ficheros: [
      { opcion: '--emisores', nombre: 'perfil.csv', tipo: 'text/csv' },
      { opcion: '--svg', nombre: 'perfil.svg', tipo: 'image/svg+xml', dibujo: true },
    ],
  },
};
