// Writes the world map asset: every country of Natural Earth's 1:110m countries as outline
// instructions in fractions of the map's width and height, Mercator-projected within fixed bounds.
// The output depends only on the pinned packages, so every run writes the same bytes.
//
//   node generate_world_map.mjs <output file>

import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { feature, merge } from 'topojson-client';
import countries from 'i18n-iso-countries';

const require = createRequire(import.meta.url);
const topology = JSON.parse(readFileSync(require.resolve('world-atlas/countries-110m.json'), 'utf8'));

const west = -169.68;
const north = 83.68;
const east = 190.3;
const south = -55.5;

// The order of the asset's shapes; each code names exactly one shape.
const codes = (
  'ae af al am ao ar at au az ba bd be bf bg bi bj bn bo br bs bt bw by bz ca cd cf cg ch ci cl cm cn co ' +
  'cr cu cy cz de dj dk do dz ec ee eg eh er es et fk fi fj fr ga gb ge gf gh gl gm gn gq gr gt gw gy hn ' +
  'hr ht hu id ie il in iq ir is it jm jo jp ke kg kh kp kr xk kw kz la lb lk lr ls lt lu lv ly ma md me ' +
  'mg mk ml mm mn mr mw mx my mz na nc ne ng ni nl no np nz om pa pe pg ph pl pk pr ps pt py qa ro rs ru ' +
  'rw sa sb sd se si sj sk sl sn so sr ss sv sy sz td tf tg th tj tl tm tn tr tt tw tz ua ug us uy uz ve ' +
  'vn vu ye za zm zw'
).split(' ');

// Features without a numeric code of their own: each joins the country around it, or is Kosovo.
const codeByName = { 'N. Cyprus': 'cy', Somaliland: 'so', Kosovo: 'xk' };
const leftOut = new Set(['aq']);

// Overseas parts that have a code of their own, split off their country's shape by where they lie.
const splitOffs = [
  { from: 'fr', code: 'gf', takes: (ring) => ring.every(([lng]) => lng < -20) },
  { from: 'no', code: 'sj', takes: (ring) => ring.every(([, lat]) => lat > 73) },
];

function mercatorY(latitude) {
  return Math.log(Math.tan((latitude * Math.PI) / 180 / 2 + Math.PI / 4));
}

function codeOf(geometry) {
  const byName = codeByName[geometry.properties.name];
  if (byName) return byName;
  const alpha2 = countries.numericToAlpha2(geometry.id);
  if (!alpha2) throw new Error(`No code for ${geometry.properties.name} (${geometry.id})`);
  return alpha2.toLowerCase();
}

// Groups the topology's geometries by code, merging those that share a code so that no border is
// drawn between them.
function polygonsByCode() {
  const geometriesByCode = new Map();
  for (const geometry of topology.objects.countries.geometries) {
    const code = codeOf(geometry);
    if (leftOut.has(code)) continue;
    if (!geometriesByCode.has(code)) geometriesByCode.set(code, []);
    geometriesByCode.get(code).push(geometry);
  }
  const polygons = new Map();
  for (const [code, geometries] of geometriesByCode) {
    const shape = geometries.length === 1 ? feature(topology, geometries[0]).geometry : merge(topology, geometries);
    polygons.set(code, shape.type === 'Polygon' ? [shape.coordinates] : shape.coordinates);
  }
  for (const { from, code, takes } of splitOffs) {
    const parts = polygons.get(from);
    polygons.set(code, parts.filter((polygon) => takes(polygon[0])));
    polygons.set(from, parts.filter((polygon) => !takes(polygon[0])));
    if (polygons.get(code).length === 0) throw new Error(`Nothing split off ${from} for ${code}`);
  }
  return polygons;
}

// Keeps each vertex within 180° of the one before, so that a ring crossing the date line stays in
// one piece, then moves the whole ring east by 360° when it lies mostly west of the map's left edge.
function unwrapped(ring) {
  const longitudes = [];
  for (const [lng] of ring) {
    let value = lng;
    if (longitudes.length > 0) {
      const previous = longitudes[longitudes.length - 1];
      while (value - previous > 180) value -= 360;
      while (previous - value > 180) value += 360;
    }
    longitudes.push(value);
  }
  const mean = longitudes.reduce((sum, value) => sum + value, 0) / longitudes.length;
  const shift = mean < west ? 360 : 0;
  return ring.map(([, lat], index) => [longitudes[index] + shift, lat]);
}

function fraction(value) {
  const text = value.toFixed(6).replace(/0+$/, '').replace(/\.$/, '');
  return text === '-0' ? '0' : text;
}

function instructionsOf(code, polygons) {
  const instructions = [];
  for (const polygon of polygons) {
    for (const ring of polygon) {
      const points = unwrapped(ring).map(([lng, lat]) => [
        fraction((lng - west) / (east - west)),
        fraction((mercatorY(north) - mercatorY(lat)) / (mercatorY(north) - mercatorY(south))),
      ]);
      const xs = points.map(([x]) => Number(x));
      if (Math.max(...xs) - Math.min(...xs) > 0.5) throw new Error(`A ring of ${code} spans half the map`);
      let last = '';
      points.forEach(([x, y], index) => {
        const point = `${x},${y}`;
        if (point === last) return;
        instructions.push((index === 0 ? 'm' : 'l') + point);
        last = point;
      });
    }
  }
  instructions.push('c');
  return instructions;
}

const polygons = polygonsByCode();
const unused = [...polygons.keys()].filter((code) => !codes.includes(code));
if (unused.length > 0) throw new Error(`Shapes without a place in the order: ${unused.join(' ')}`);

const asset = {
  n: 'World Map',
  u: 'Made with Natural Earth: 1:110m Cultural Vectors, Admin 0 - Countries (public domain), via world-atlas 2.0.2',
  w: 1009.0,
  h: 651.0,
  g: { a: `${west},${north}`, b: `${east},${south}` },
  i: codes.map((code) => {
    if (!polygons.has(code)) throw new Error(`No shape for ${code}`);
    return { n: '', u: code, i: instructionsOf(code, polygons.get(code)) };
  }),
};

const output = process.argv[2];
if (!output) throw new Error('Usage: node generate_world_map.mjs <output file>');
writeFileSync(output, JSON.stringify(asset) + '\n');
