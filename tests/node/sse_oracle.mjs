// Reads event streams through the npm package eventsource-parser, the reference
// the C++ framer is checked against (ctest sse_oracle).
//
// Input on stdin, one JSON line per run: {"bytes": base64, "cuts": [offsets]},
// the response's bytes and where its chunks are cut. Output on stdout, one JSON
// line per run, in order: {"events": [{"event", "data"}], "retries": [ms],
// "malformed": bool, "flushed": n}.
//
// The bytes go through a fatal, streaming UTF-8 decoder, as the client reads
// them. On the first malformed byte the text before it is read and nothing
// after; the run is "malformed". A stream that ends inside a UTF-8 sequence is
// malformed too. A clean end is read by the client's rule rather than the
// standard's: a last event without its empty line is dispatched ("flushed"
// counts the events that rule added, so the caller can tell them apart).
//
// Usage: node sse_oracle.mjs < runs.jsonl
// Skipped (77) when node_modules is missing, failing under CI=true (skip.mjs).

import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { skipOrFail } from './skip.mjs';

const here = dirname(fileURLToPath(import.meta.url));
if (!existsSync(join(here, 'node_modules', 'eventsource-parser'))) {
  skipOrFail('node_modules missing: run "scripts/setup --test" (npm ci in tests/node)');
}
const require = createRequire(import.meta.url);
const { createParser } = require('eventsource-parser');

// The valid text of `bytes`: decoded one byte at a time until the first error.
function validPrefix(bytes) {
  const decoder = new TextDecoder('utf-8', { fatal: true });
  let text = '';
  for (let i = 0; i < bytes.length; i += 1) {
    try {
      text += decoder.decode(bytes.subarray(i, i + 1), { stream: true });
    } catch {
      break;
    }
  }
  return text;
}

function read(bytes, cuts) {
  const events = [];
  const retries = [];
  const parser = createParser({
    onEvent: (event) => events.push({ event: event.event ?? null, data: event.data }),
    onRetry: (ms) => retries.push(ms),
  });
  // The parser is fed text; an empty chunk would use up its first-chunk check.
  let fed = '';
  const feed = (text) => {
    if (text === '') return;
    parser.feed(text);
    fed += text;
  };
  // The parser holds back a CR at the end of what it has, waiting for a
  // possible LF, and with it every line after it until the next line end.
  // When nothing more can come, an LF makes it read them all: after a CR it
  // only completes that line end, and after the text of an unfinished line it
  // ends that line, which never dispatches (only an empty line does).
  const endLine = () => {
    if (fed !== '' && !fed.endsWith('\n')) parser.feed('\n');
  };

  const decoder = new TextDecoder('utf-8', { fatal: true });
  const bounds = [0, ...cuts, bytes.length];
  for (let i = 0; i + 1 < bounds.length; i += 1) {
    const chunk = bytes.subarray(bounds[i], bounds[i + 1]);
    let text;
    try {
      text = decoder.decode(chunk, { stream: true });
    } catch {
      feed(validPrefix(bytes.subarray(0, bounds[i + 1])).slice(fed.length));
      endLine();
      return { events, retries, malformed: true, flushed: 0 };
    }
    feed(text);
  }
  try {
    feed(decoder.decode());
  } catch {
    endLine();
    return { events, retries, malformed: true, flushed: 0 };
  }
  endLine();
  const before = events.length;
  // An empty line dispatches whatever event is still open.
  parser.feed('\n');
  return { events, retries, malformed: false, flushed: events.length - before };
}

let input = '';
process.stdin.setEncoding('utf8');
for await (const piece of process.stdin) input += piece;

const out = [];
for (const line of input.split('\n')) {
  if (line === '') continue;
  const run = JSON.parse(line);
  out.push(JSON.stringify(read(new Uint8Array(Buffer.from(run.bytes, 'base64')), run.cuts)));
}
process.stdout.write(out.join('\n') + (out.length > 0 ? '\n' : ''));
