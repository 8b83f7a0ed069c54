// Checks the dev service's real-time server against the pusher-js client:
// connect, private and presence subscriptions authorised through
// "/broadcast/auth", a server event, a whisper between two clients, and a
// reconnection after the server drops every socket.
//
// Usage: node pusher_conformance.mjs <path to tavrin-devservice>
// Exits 0 on success, 1 on failure; skipped when node_modules is missing (skip.mjs).

import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { randomBytes } from 'node:crypto';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { skipOrFail } from './skip.mjs';

// Only a hang guard: on a loaded machine the dev service's start (it prepares
// its seed's media) alone has taken longer than 15 s.
const kStepTimeoutMs = 60000;
const here = dirname(fileURLToPath(import.meta.url));

if (!existsSync(join(here, 'node_modules', 'pusher-js'))) {
  skipOrFail('node_modules missing: run "scripts/setup --test" (npm ci in tests/node)');
}
const require = createRequire(import.meta.url);
const Pusher = require('pusher-js');

const servicePath = process.argv[2];
if (!servicePath) {
  console.error('usage: node pusher_conformance.mjs <tavrin-devservice>');
  process.exit(2);
}

let service;
const clients = [];

function fail(message) {
  console.error('FAIL: ' + message);
  cleanup();
  process.exit(1);
}

function cleanup() {
  for (const client of clients) client.disconnect();
  if (service && service.exitCode === null) service.kill('SIGTERM');
}

// Resolves with the value produced by `arm(resolve)`, or fails the run after a deadline.
function step(name, arm) {
  return new Promise((resolve) => {
    const timer = setTimeout(() => fail('timed out: ' + name), kStepTimeoutMs);
    let settled = false;
    arm((value) => {
      if (settled) return;   // pusher-js calls bound handlers again on later events
      settled = true;
      clearTimeout(timer);
      console.log('ok - ' + name);
      resolve(value);
    });
  });
}

function startService() {
  const secret = randomBytes(16).toString('hex');
  service = spawn(servicePath, ['--port', '0', '--app-secret', secret], { stdio: ['ignore', 'pipe', 'inherit'] });
  service.on('exit', (code) => {
    if (code !== null && code !== 0) fail('dev service exited with ' + code);
  });
  return step('dev service ready', (done) => {
    const info = {};
    let buffered = '';
    service.stdout.on('data', (chunk) => {
      buffered += chunk.toString();
      let newline;
      while ((newline = buffered.indexOf('\n')) >= 0) {
        const line = buffered.slice(0, newline).trim();
        buffered = buffered.slice(newline + 1);
        if (line === 'ready') done(info);
        const colon = line.indexOf(': ');
        if (colon > 0) info[line.slice(0, colon)] = line.slice(colon + 2);
      }
    });
  });
}

async function control(info, name, body) {
  const origin = new URL(info.rest).origin;
  const response = await fetch(origin + '/_control/' + name, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body ?? {}),
  });
  if (!response.ok) fail('control ' + name + ' answered ' + response.status);
}

function connectClient(info) {
  const ws = new URL(info.websocket);
  const client = new Pusher(info['app-key'], {
    cluster: 'local',
    wsHost: ws.hostname,
    wsPort: Number(ws.port),
    forceTLS: false,
    enabledTransports: ['ws'],
    disableStats: true,
    channelAuthorization: {
      endpoint: info.rest + '/broadcast/auth',
      transport: 'ajax',
      headers: { Authorization: 'Bearer ' + info.token, 'X-API-KEY': info['api-key'], Accept: 'application/json' },
    },
  });
  clients.push(client);
  return client;
}

function connected(client, name) {
  return step(name, (done) => {
    if (client.connection.state === 'connected') return done(client.connection.socket_id);
    client.connection.bind('connected', () => done(client.connection.socket_id));
  });
}

function subscribed(client, channelName, name) {
  return step(name, (done) => {
    const channel = client.subscribe(channelName);
    channel.bind('pusher:subscription_error', (status) => fail(name + ': ' + JSON.stringify(status)));
    channel.bind('pusher:subscription_succeeded', (data) => done({ channel, data }));
  });
}

function received(channel, event, name) {
  return step(name, (done) => {
    const handler = (data, metadata) => {
      channel.unbind(event, handler);
      done({ data, metadata });
    };
    channel.bind(event, handler);
  });
}

process.on('uncaughtException', (error) => fail('uncaught: ' + (error && error.stack ? error.stack : error)));

const info = await startService();
const userChannel = 'private-App.Models.User.' + info.user;
const roomChannel = 'presence-chat.conformance';

const first = connectClient(info);
const firstSocket = await connected(first, 'first client connected');
const firstPrivate = await subscribed(first, userChannel, 'first client joined the private user channel');
const firstRoom = await subscribed(first, roomChannel, 'first client joined the presence channel');
if (firstRoom.data.count !== 1 || !firstRoom.data.members[info.user] || firstRoom.channel.members.me.id !== info.user)
  fail('presence members after the first join: ' + JSON.stringify(firstRoom.data));

const serverEvent = received(firstPrivate.channel, 'conversation.updated', 'server event reached the first client');
await control(info, 'trigger', { channel: userChannel, event: 'conversation.updated', data: { slug: 'abc', unread: 2 } });
const { data: pushed } = await serverEvent;
if (pushed.slug !== 'abc' || pushed.unread !== 2) fail('server event data: ' + JSON.stringify(pushed));

const second = connectClient(info);
await connected(second, 'second client connected');
const secondRoom = await subscribed(second, roomChannel, 'second client joined the presence channel');

let echoed = false;
firstRoom.channel.bind('client-user-typing', () => { echoed = true; });
const whisper = received(secondRoom.channel, 'client-user-typing', 'whisper reached the other client');
if (!firstRoom.channel.trigger('client-user-typing', { user_id: info.user, is_typing: true }))
  fail('pusher-js refused to send the whisper');
const { data: typing, metadata } = await whisper;
if (typing.is_typing !== true || typing.user_id !== info.user) fail('whisper data: ' + JSON.stringify(typing));
if (!metadata || metadata.user_id !== info.user) fail('whisper carries no sender id: ' + JSON.stringify(metadata));
if (echoed) fail('the whisper was echoed to its sender');

const reconnected = step('first client reconnected after the sockets were dropped', (done) => {
  first.connection.bind('state_change', (states) => {
    if (states.current === 'connected') done(first.connection.socket_id);
  });
});
const resubscribed = step('private channel subscribed again after the reconnection', (done) => {
  firstPrivate.channel.bind('pusher:subscription_succeeded', () => done());
});
await control(info, 'drop-sockets');
const newSocket = await reconnected;
if (newSocket === firstSocket) fail('the socket id did not change across the reconnection');
await resubscribed;
const afterReconnect = received(firstPrivate.channel, 'conversation.updated', 'server event after the reconnection');
await control(info, 'trigger', { channel: userChannel, event: 'conversation.updated', data: '{"slug":"def"}' });
const { data: later } = await afterReconnect;
if (later.slug !== 'def') fail('server event after the reconnection: ' + JSON.stringify(later));

cleanup();
console.log('pusher-js conformance passed');
process.exit(0);
