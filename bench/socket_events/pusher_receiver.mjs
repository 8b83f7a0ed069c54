// Receives bursts of server events with pusher-js and reports how long each took.
// Usage: node pusher_receiver.mjs <node_modules dir parent> <ws url> <app key> <auth url> <token> <api key> <channel> <events per burst> <bursts>
// Prints "ready" once subscribed, then one "done <ms first-to-last> <in order 0|1>" per burst.
import { createRequire } from 'node:module';
import { join } from 'node:path';

const [nodeDir, wsUrl, appKey, authUrl, token, apiKey, channelName, countText, burstsText] =
  process.argv.slice(2);
const require = createRequire(join(nodeDir, 'package.json'));
const Pusher = require('pusher-js');
const count = Number(countText);
const bursts = Number(burstsText);
const ws = new URL(wsUrl);
const client = new Pusher(appKey, {
  cluster: 'local', wsHost: ws.hostname, wsPort: Number(ws.port), forceTLS: false,
  enabledTransports: ['ws'], disableStats: true,
  channelAuthorization: { endpoint: authUrl, transport: 'ajax',
    headers: { Authorization: 'Bearer ' + token, 'X-API-KEY': apiKey, Accept: 'application/json' } },
});
const channel = client.subscribe(channelName);
let received = 0;
let inOrder = true;
let first = 0;
let finished = 0;
channel.bind('pusher:subscription_succeeded', () => console.log('ready'));
channel.bind('Burst', (data) => {
  if (received === 0) first = performance.now();
  if (data.seq !== received) inOrder = false;
  received += 1;
  if (received === count) {
    console.log('done ' + (performance.now() - first) + ' ' + (inOrder ? 1 : 0));
    received = 0;
    inOrder = true;
    finished += 1;
    if (finished === bursts) {
      client.disconnect();
      process.exit(0);
    }
  }
});
setTimeout(() => { console.log('timeout ' + received); process.exit(1); }, 120000);
