// The forms of the programs that take options: for each, its fields in the
// order of its help, each an option with its Spanish label; the files it
// writes are named by the page. A field left empty is not passed, so that
// the program's own defaults and refusals hold. A field is a text box, a
// list (`elegir`: value and text), a box to tick for an option that takes
// no value (`marca`), or a file to choose (`fichero`: the name the program
// reads it by, in the memory of the page).

// The lateral and its emitter, as perfil and subunidad both take them.
const CAMPOS_LATERAL = [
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
];
const CAMPOS_EMISOR = [
  { opcion: '--k', etiqueta: 'K' },
  { opcion: '--x', etiqueta: 'X' },
  { opcion: '--caudal-nominal', etiqueta: 'o, en lugar de K, caudal nominal, l/h' },
  { opcion: '--presion-nominal', etiqueta: 'y presión nominal, m' },
];
const CAMPOS_UNIFORMIDAD = [
  { opcion: '--cv', etiqueta: 'Coeficiente de variación de fabricación (por omisión 0)' },
  { opcion: '--emisores-planta', etiqueta: 'Emisores por planta (por omisión 1)' },
  { opcion: '--uniformidad', etiqueta: 'Uniformidad de emisión objetivo (0 a 1)' },
];
const CAMPO_SEPARADOR = { opcion: '--separador', etiqueta: 'Separador del CSV', elegir: [['', '; con coma decimal (por omisión)'], [',', ', con punto decimal']] };

const FORMULARIOS = {
  perfil: {
    grupos: [
      { titulo: 'El lateral', campos: CAMPOS_LATERAL },
      { titulo: 'El emisor: q = K h^X (l/h, m)', campos: CAMPOS_EMISOR },
      { titulo: 'El funcionamiento (uno de los tres)', campos: [
        { opcion: '--caudal-medio', etiqueta: 'Caudal medio de los emisores, l/h' },
        { opcion: '--presion-entrada', etiqueta: 'Presión a la entrada, m' },
        { opcion: '--presion-final', etiqueta: 'Presión en el último emisor, m' },
        { opcion: '--alimentacion', etiqueta: 'Alimentación: extremo, una distancia en m, u optima' },
      ] },
      { titulo: 'La uniformidad', campos: CAMPOS_UNIFORMIDAD },
      { titulo: 'Los ficheros', campos: [CAMPO_SEPARADOR] },
    ],
    // The files the page asks for and offers: option, file name, type.
    ficheros: [
      { opcion: '--emisores', nombre: 'perfil.csv', tipo: 'text/csv' },
      { opcion: '--svg', nombre: 'perfil.svg', tipo: 'image/svg+xml', dibujo: true },
    ],
  },
  subunidad: {
    grupos: [
      { titulo: 'La terciaria', campos: [
        { opcion: '--terciaria-salidas', etiqueta: 'Número de salidas (1 a 10000)' },
        { opcion: '--terciaria-separacion', etiqueta: 'Separación entre salidas, m' },
        { opcion: '--terciaria-primero', etiqueta: 'De la entrada a la primera salida, m (por omisión la separación)' },
        { opcion: '--terciaria-diametro', etiqueta: 'Diámetro interior, mm' },
        { opcion: '--terciaria-tramos', etiqueta: 'o dos o tres tramos desde la entrada, el mayor primero: D1:L1,D2:L2[,D3:L3] (mm:m, con punto decimal)' },
        { opcion: '--terciaria-pendiente', etiqueta: 'Pendiente, m/m (positiva si sube desde la entrada)' },
        { opcion: '--terciaria-rugosidad', etiqueta: 'Rugosidad absoluta, mm (por omisión 0.002)' },
      ] },
      { titulo: 'Los laterales, alimentados por su extremo en la salida', campos: [
        ...CAMPOS_LATERAL,
        { opcion: '--a-ambos-lados', etiqueta: 'Un lateral a cada lado: el segundo, L2[:I2] (longitud en m y pendiente, por omisión la del primero)' },
      ] },
      { titulo: 'El emisor: q = K h^X (l/h, m)', campos: CAMPOS_EMISOR },
      { titulo: 'La condición (una de las dos)', campos: [
        { opcion: '--caudal-medio', etiqueta: 'Caudal medio de todos los emisores, l/h' },
        { opcion: '--presion-entrada', etiqueta: 'Presión a la entrada de la terciaria, m' },
      ] },
      { titulo: 'La uniformidad', campos: CAMPOS_UNIFORMIDAD },
      { titulo: 'El diseño', campos: [
        { opcion: '--disenar', etiqueta: 'Elegir los diámetros de los laterales y de los tramos de la terciaria (sin darlos)', marca: true },
        { opcion: '--catalogo', etiqueta: 'Catálogo CSV, una fila por tubo: nominal;diámetro interior[;precio por m] (por omisión, el del manual)', fichero: 'catalogo.csv' },
        { opcion: '--tramos-max', etiqueta: 'Tramos de la terciaria', elegir: [['', '3 (por omisión)'], ['1', '1'], ['2', '2'], ['3', '3']] },
      ] },
      { titulo: 'Los ficheros', campos: [CAMPO_SEPARADOR] },
    ],
    ficheros: [
      { opcion: '--tabla-laterales', nombre: 'subunidad-laterales.csv', tipo: 'text/csv' },
      { opcion: '--emisores', nombre: 'subunidad-emisores.csv', tipo: 'text/csv' },
      { opcion: '--svg', nombre: 'subunidad.svg', tipo: 'image/svg+xml', dibujo: true },
    ],
  },
};
