// The programs of the page, one a line: the name, how it is used (a
// dialogue at a terminal, or options in a form) and what it computes. A
// program added to the suite is a line here, with its form's fields in
// formularios.js when it takes options.
const PROGRAMAS = [
  { nombre: 'laterales', forma: 'dialogo', calcula: 'Un lateral de emisores equidistantes: pérdidas de carga, presiones en la entrada y mínima, régimen de presiones, o el diámetro para una pérdida admisible; alimentado por un extremo o por un punto intermedio.' },
  { nombre: 'tuberias', forma: 'dialogo', calcula: 'Una tubería sin salidas: la pérdida por rozamiento para un caudal, un diámetro y una longitud, o el diámetro para una pérdida dada.' },
  { nombre: 'tolerancias', forma: 'dialogo', calcula: 'El caudal mínimo del emisor que permite una uniformidad de diseño, las presiones media y mínima y la variación de presión admisible en la subunidad y en sus laterales.' },
  { nombre: 'coeficientes', forma: 'dialogo', calcula: 'El número de emisores y el coeficiente de Christiansen de un lateral, la longitud equivalente de las conexiones y el coeficiente de otras pérdidas.' },
  { nombre: 'perfil', forma: 'opciones', calcula: 'Un lateral calculado emisor a emisor: la presión y el caudal de cada emisor, dónde es mínima la presión, qvar, CU y EU, con el informe, el CSV de los emisores y el dibujo SVG.' },
  { nombre: 'subunidad', forma: 'opciones', calcula: 'Una subunidad: la terciaria con sus laterales, cada uno emisor a emisor con la presión de la terciaria en su salida; la presión y el caudal a la entrada, la presión en cada salida, qvar, CU y EU de todos los emisores, o los diámetros más baratos de un catálogo que cumplen la uniformidad.' },
];

// The page of each way of use.
const PAGINA_DE = { dialogo: 'terminal.html', opciones: 'formulario.html' };
