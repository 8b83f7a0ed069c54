// Checks the C++ delta model against the reference library quill-delta: a table
// of fixed documents and edits plus 1,000 seeded random ones are normalised and
// composed by both; the operations must be the same. The peer also saves each
// document after a trip through an editor document, which must give the
// normalised document again.
//
// Usage: node delta_oracle.mjs <path to tavrin_delta_oracle_peer> [seed]
// Exits 0 on success, 1 on failure; skipped when node_modules is missing (skip.mjs).

import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { skipOrFail } from './skip.mjs';

const kRandomCases = 1000;
const here = dirname(fileURLToPath(import.meta.url));

if (!existsSync(join(here, 'node_modules', 'quill-delta'))) {
  skipOrFail('node_modules missing: run "scripts/setup --test" (npm ci in tests/node)');
}
const require = createRequire(import.meta.url);
const Delta = require('quill-delta').default ?? require('quill-delta');

const peerPath = process.argv[2];
if (!peerPath) {
  console.error('usage: node delta_oracle.mjs <tavrin_delta_oracle_peer> [seed]');
  process.exit(2);
}
const seed = Number(process.argv[3] ?? 20261215) >>> 0;

// mulberry32: small, seeded, the same sequence on every machine.
function randomSource(s) {
  let state = s;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const random = randomSource(seed);
const pick = (list) => list[Math.floor(random() * list.length)];
const chance = (p) => random() < p;
const between = (low, high) => low + Math.floor(random() * (high - low + 1));

const mention = (id, name) => ({
  custom: JSON.stringify({ mention: JSON.stringify({ id, name, profile: null }) }),
});
const keyword = (id, name) => ({ custom: JSON.stringify({ keywordMention: JSON.stringify({ id, name }) }) });

// Texts stay in the Basic Multilingual Plane: random cuts must not split a
// surrogate pair, which neither side could write as JSON text.
const kPieces = ['a', 'b', 'Hello', ' ', 'world', 'x y', 'ñé', 'မင်္ဂလာပါ', 'ကျေးဇူး', '"q"', 'tab\t', '1.5'];
const kEmbeds = [
  { image: 'https://h/p.png' },
  mention('17', 'Aye Aye'),
  keyword('k9', 'invoice'),
  { formula: 'e=mc^2' },
  { custom: '{not json' },
];
const kColours = ['#FFB00020', '#FF1D2AA6', '#3366cc', '#80FFF59D'];

function inlineAttributes(allowNull) {
  const attributes = {};
  const flag = () => (allowNull && chance(0.3) ? null : true);
  if (chance(0.25)) attributes.bold = flag();
  if (chance(0.15)) attributes.italic = flag();
  if (chance(0.1)) attributes.underline = flag();
  if (chance(0.08)) attributes.strike = flag();
  if (chance(0.05)) attributes.code = flag();
  if (chance(0.05)) attributes.script = pick(['sub', 'super']);
  if (chance(0.1)) attributes.color = allowNull && chance(0.3) ? null : pick(kColours);
  if (chance(0.08)) attributes.background = pick(kColours);
  if (chance(0.06)) attributes.link = 'https://example.org/x';
  if (chance(0.04)) attributes.font = 'serif';
  return attributes;
}

function lineAttributes() {
  switch (between(0, 9)) {
    case 0: return { header: between(1, 3) };
    case 1: {
      const attributes = { list: pick(['bullet', 'ordered']) };
      const indent = between(0, 2);
      if (indent > 0) attributes.indent = indent;
      return attributes;
    }
    case 2: return { align: pick(['center', 'right', 'justify']) };
    case 3: return { 'code-block': true };
    case 4: return { blockquote: true };
    case 5: return { indent: between(1, 2) };
    default: return {};
  }
}

function text() {
  let out = '';
  for (let n = between(1, 3); n > 0; n -= 1) out += pick(kPieces);
  return out;
}

// Inserts only, with empty operations and empty attribute maps now and then, so
// that normalising has work to do.
function randomDocument() {
  const ops = [];
  for (let n = between(0, 12); n > 0; n -= 1) {
    const roll = random();
    if (roll < 0.5) {
      const op = { insert: text() };
      const attributes = inlineAttributes(false);
      if (Object.keys(attributes).length > 0 || chance(0.1)) op.attributes = attributes;
      ops.push(op);
    } else if (roll < 0.8) {
      const op = { insert: '\n' };
      const attributes = lineAttributes();
      if (Object.keys(attributes).length > 0) op.attributes = attributes;
      ops.push(op);
    } else if (roll < 0.95) {
      const op = { insert: pick(kEmbeds) };
      if (chance(0.2)) op.attributes = { width: '120' };
      ops.push(op);
    } else {
      ops.push({ insert: '' });
    }
  }
  return ops;
}

function randomChange(length) {
  const ops = [];
  let left = length;
  while (chance(0.85)) {
    const roll = random();
    if (roll < 0.4 && left > 0) {
      const count = between(1, left);
      const op = { retain: count };
      if (chance(0.4)) {
        const attributes = chance(0.2) ? lineAttributes() : inlineAttributes(true);
        if (Object.keys(attributes).length > 0) op.attributes = attributes;
      }
      ops.push(op);
      left -= count;
    } else if (roll < 0.7) {
      const op = chance(0.85) ? { insert: chance(0.2) ? '\n' : text() } : { insert: pick(kEmbeds) };
      const attributes = inlineAttributes(false);
      if (Object.keys(attributes).length > 0) op.attributes = attributes;
      ops.push(op);
    } else if (left > 0) {
      const count = between(1, left);
      ops.push({ delete: count });
      left -= count;
    }
  }
  return ops;
}

// The fixed table: the round-trip bodies of the C++ tests and the edits that matter.
const kTable = [
  { base: [], change: [] },
  { base: [{ insert: 'ac\n' }], change: [{ retain: 1 }, { insert: 'b', attributes: { bold: true } }] },
  {
    base: [{ insert: 'ab', attributes: { bold: true, italic: true } }, { insert: '\n' }],
    change: [{ retain: 1, attributes: { bold: null } }],
  },
  { base: [{ insert: 'a' }, { insert: kEmbeds[0] }, { insert: 'b\n' }], change: [{ retain: 1 }, { delete: 1 }] },
  {
    base: [{ insert: 'One' }, { insert: '\n', attributes: { header: 1 } }, { insert: 'Two' },
      { insert: '\n', attributes: { header: 2 } }, { insert: 'Three' }, { insert: '\n', attributes: { header: 3 } }],
    change: [{ retain: 3 }, { retain: 1, attributes: { header: null } }],
  },
  {
    base: [{ insert: 'a' }, { insert: '\n', attributes: { list: 'ordered' } }, { insert: 'a.1' },
      { insert: '\n', attributes: { list: 'bullet', indent: 1 } }, { insert: 'b' },
      { insert: '\n', attributes: { list: 'ordered' } }],
    change: [{ retain: 5 }, { retain: 1, attributes: { indent: 2 } }],
  },
  {
    base: [{ insert: 'int x;' }, { insert: '\n', attributes: { 'code-block': true } },
      { insert: 'c' }, { insert: '\n', attributes: { align: 'center' } }],
    change: [{ delete: 7 }, { insert: 'y' }],
  },
  {
    base: [{ insert: 'Hi ' }, { insert: mention('17', 'Aye Aye') }, { insert: ' ' },
      { insert: keyword('k9', 'invoice') }, { insert: '\n' }],
    change: [{ retain: 3 }, { delete: 1 }, { insert: 'Ann' }],
  },
  {
    base: [{ insert: '👩🏽‍💻 👨‍👩‍👧 👍🏿', attributes: { bold: true } }, { insert: '\n' }],
    change: [{ retain: 7 }, { insert: '🎉' }],
  },
  { base: [{ insert: 'မင်္ဂလာပါ\n' }], change: [{ retain: 9, attributes: { color: '#FFB00020' } }] },
  { base: [{ insert: { formula: 'x', v: [1, 2.5, null] } }, { insert: 'odd', attributes: { 'x-mark': { k: 1 } } }], change: [] },
];

function normalize(ops) {
  const delta = new Delta();
  for (const op of ops) {
    if (op.insert !== undefined) delta.insert(op.insert, op.attributes);
    else if (op.retain !== undefined) delta.retain(op.retain, op.attributes);
    else delta.delete(op.delete);
  }
  return delta;
}

// The editors' document rule: the last operation must insert text ending in a
// line feed, otherwise one is appended.
function normalizeDocument(ops) {
  const last = ops[ops.length - 1];
  const ends = last && typeof last.insert === 'string' && last.insert.endsWith('\n');
  return normalize(ends ? ops : [...ops, { insert: '\n' }]);
}

// Attribute maps compare as maps: key order never matters.
function sorted(value) {
  if (Array.isArray(value)) return value.map(sorted);
  if (value && typeof value === 'object') {
    return Object.fromEntries(Object.keys(value).sort().map((key) => [key, sorted(value[key])]));
  }
  return value;
}
const same = (a, b) => JSON.stringify(sorted(a)) === JSON.stringify(sorted(b));

const cases = [...kTable];
for (let i = 0; i < kRandomCases; i += 1) {
  const base = randomDocument();
  cases.push({ base, change: randomChange(normalize(base).length()) });
}

const folder = mkdtempSync(join(tmpdir(), 'delta-oracle-'));
let failures = 0;
try {
  const casesPath = join(folder, 'cases.json');
  writeFileSync(casesPath, JSON.stringify(cases));
  const run = spawnSync(peerPath, [casesPath], { encoding: 'utf8', maxBuffer: 256 * 1024 * 1024, timeout: 60000 });
  if (run.status !== 0) {
    console.error(`peer failed (status ${run.status}): ${run.stderr}`);
    process.exit(1);
  }
  const answers = JSON.parse(run.stdout);
  if (answers.length !== cases.length) {
    console.error(`peer answered ${answers.length} of ${cases.length} cases`);
    process.exit(1);
  }
  cases.forEach((row, index) => {
    const base = normalize(row.base);
    const change = normalize(row.change);
    const expected = {
      base: base.ops,
      change: change.ops,
      composed: base.compose(change).ops,
      document: normalizeDocument(row.base).ops,
      saved: normalizeDocument(row.base).ops,
    };
    for (const key of Object.keys(expected)) {
      if (!same(expected[key], answers[index][key])) {
        failures += 1;
        if (failures <= 5) {
          console.error(`case ${index} (${key}) differs`);
          console.error(`  input:    ${JSON.stringify(row)}`);
          console.error(`  expected: ${JSON.stringify(expected[key])}`);
          console.error(`  got:      ${JSON.stringify(answers[index][key])}`);
        }
      }
    }
  });
} finally {
  rmSync(folder, { recursive: true, force: true });
}
if (failures > 0) {
  console.error(`${failures} difference(s) over ${cases.length} cases (seed ${seed})`);
  process.exit(1);
}
console.log(`delta oracle: ${cases.length} cases agree with quill-delta (seed ${seed})`);
