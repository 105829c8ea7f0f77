import assert from 'node:assert/strict';
import { test } from 'node:test';

import { startApp } from '../driver/app.mjs';

// The spot book and the chat history as the page reaches them, kept across a restart.
test('a saved spot is kept in fishing.sqlite3 across a restart, and the book answers in its own words', async () => {
  const first = await startApp();
  let id;
  try {
    await first.openPage();
    assert.deepEqual(await first.invoke('spots_list'), { resolved: [] });
    assert.deepEqual(await first.invoke('chat_list', { query: '  ' }), { resolved: [] });
    assert.deepEqual(await first.invoke('own_vessel_position'), { resolved: null });

    const created = await first.invoke('spots_create', {
      input: { name: ' Hòn Tre ', lat: 12.25, lon: 109.3, species: ['Cá thu', 'cá thu', 'Mực'] },
    });
    assert.ok(created.resolved, JSON.stringify(created));
    id = created.resolved.id;
    assert.equal(created.resolved.name, 'Hòn Tre');
    assert.deepEqual(created.resolved.species, ['Cá thu', 'Mực']);
    assert.equal(created.resolved.source, 'manual');

    assert.deepEqual(await first.invoke('spots_update', { id, input: { rating: 6 } }), {
      rejected: 'Đánh giá phải từ 1 đến 5',
    });
    await first.quitFromPage();
  } finally {
    await first.quit();
  }

  const second = await startApp();
  try {
    await second.openPage();
    const listed = await second.invoke('spots_list');
    assert.equal(listed.resolved.length, 1);
    assert.equal(listed.resolved[0].id, id);
    // WebDriver hands objects back with their members reordered: the order itself is
    // checked where the reply is written.
    assert.deepEqual(Object.keys(listed.resolved[0]).sort(), [
      'createdAt',
      'depthM',
      'id',
      'lat',
      'lon',
      'name',
      'note',
      'rating',
      'source',
      'species',
      'updatedAt',
    ]);
    assert.deepEqual(await second.invoke('spots_delete', { id }), { resolved: true });
    assert.deepEqual(await second.invoke('spots_delete', { id }), { resolved: false });
  } finally {
    await second.quit();
  }
});
