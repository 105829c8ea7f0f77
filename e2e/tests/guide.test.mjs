import assert from 'node:assert/strict';
import { test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';

// What the open guide shows: the article's title, its picture once drawn, and the
// language of the dialog.
function shownArticle(app) {
  return app.browser.execute(() => {
    const dialog = document.querySelector('[data-testid="guide-dialog"]');
    const article = dialog?.querySelector('.sv-guide-article');
    const picture = article?.querySelector('.sv-guide-figure img');
    return {
      id: article?.getAttribute('data-article-id') ?? null,
      title: article?.querySelector('h1')?.textContent ?? null,
      language: dialog?.getAttribute('lang') ?? null,
      picture: picture ? { complete: picture.complete, width: picture.naturalWidth } : null,
      rawHtml: !!article?.querySelector('.sv-md script, .sv-md iframe'),
    };
  });
}

async function openArticle(app, query, id) {
  const field = await app.browser.$('[data-testid="guide-dialog"] input[type="search"]');
  await field.setValue(query);
  await app.browser.keys('Enter');
  await waitFor(async () => (await shownArticle(app)).id === id, 5000, `the article ${id}`);
  const { picture } = await shownArticle(app);
  if (picture)
    await waitFor(async () => (await shownArticle(app)).picture?.width > 0, 10000, `the picture of ${id}`);
}

test('F1 opens the guide in the UI language with its articles and pictures; the assistant gets the guide', async () => {
  const app = await startApp();
  try {
    await app.openWorkspace();
    // The native side takes the guide the page hands over (54 articles in every language).
    assert.deepEqual(await app.invoke('assistant_set_guide', { language: 'vi', articles: [] }), {
      resolved: 0,
    });

    for (const [tag, title, query, species] of [
      ['vi-VN', 'AIS: tàu quanh bạn', 'tàu ais', 'vây vàng'],
      ['en-US', 'AIS: the vessels around you', 'ais vessels', 'yellowfin'],
    ]) {
      await app.chooseLanguage(tag);
      await app.browser.keys('F1');
      await app.browser.$('[data-testid="guide-dialog"]').waitForDisplayed({ timeout: 5000 });
      assert.equal((await app.tabs()).active, 'guide');
      await openArticle(app, query, 'ais');
      const shown = await shownArticle(app);
      assert.equal(shown.title, title);
      assert.equal(shown.language, tag.slice(0, 2));
      assert.equal(shown.rawHtml, false);
      await app.browser.keys('Escape'); // clears the search
      await app.screenshot(`guide-${tag}`);
      // A generated species article: its tables come from the species model.
      await openArticle(app, species, 'fish-yellowfin');
      assert.equal(
        await app.browser.execute(() => document.querySelectorAll('.sv-guide-article .sv-md table').length),
        1,
      );
      await app.browser.execute(() =>
        document.querySelector('.sv-guide-article .sv-md table')?.scrollIntoView(),
      );
      await app.screenshot(`guide-${tag}-species`);
      await app.browser.keys('Escape');
      await app.browser.keys('Escape'); // closes the guide
      await waitFor(
        () => app.browser.execute(() => !document.querySelector('[data-testid="guide-dialog"]')),
        5000,
        'the guide to close',
      );
    }
  } finally {
    await app.quit();
  }
});

// F1, and the guide's loads are cut off under way (`window.stop()`, as the web view cuts off
// the loads of a page that is leaving): the guide says so and stays shut. F1 again opens
// it, drawn as a guide over the chart, not as bare text under the page.
test('a guide that did not load says so, and F1 again opens it whole', async () => {
  // The guide's notice: it names F1 in every language.
  const notice = (app) =>
    app.browser.execute(
      () =>
        [...document.querySelectorAll('[data-sonner-toast]')].find((t) => t.textContent.includes('F1'))
          ?.textContent ?? null,
    );
  const guideShown = (app) =>
    app.browser.execute(() => document.querySelector('[data-testid="guide-dialog"]') !== null);
  // The guide's code comes from memory and at times arrives before any cut: then a new
  // start tries again (once loaded, a page keeps it).
  let app;
  for (let start = 1; ; start++) {
    app = await startApp();
    await app.openWorkspace();
    await app.chooseLanguage('en-US');
    // Its load starts once the panel change has rendered, which a busy machine puts off: the
    // loads under way are cut off again and again until the guide has failed or opened.
    await app.browser.execute(() => {
      const settled = () =>
        [...document.querySelectorAll('[data-sonner-toast]')].some((t) => t.textContent.includes('F1')) ||
        document.querySelector('[data-testid="guide-dialog"]');
      const cut = setInterval(() => (settled() ? clearInterval(cut) : window.stop()), 1);
      setTimeout(() => clearInterval(cut), 10000);
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'F1', bubbles: true, cancelable: true }));
    });
    const outcome = await waitFor(
      async () => ((await notice(app)) ? 'failed' : (await guideShown(app)) ? 'opened' : null),
      10000,
      'the guide to fail or open',
    );
    if (outcome === 'failed') break;
    await app.quit();
    assert.ok(start < 8, 'the load was cut off in none of eight starts');
  }
  try {
    assert.equal(await notice(app), 'The guide could not be opened. Press F1 or the Guide tab to try again.');
    assert.equal((await app.tabs()).active, 'map');
    await app.screenshot('guide-failed-en-US');

    await app.browser.keys('F1');
    await app.browser.$('[data-testid="guide-dialog"]').waitForDisplayed({ timeout: 10000 });
    assert.equal(
      await app.browser.execute(
        () => getComputedStyle(document.querySelector('[data-testid="guide-dialog"]')).position,
      ),
      'fixed',
    );
    await waitFor(async () => (await notice(app)) === null, 5000, 'the notice to go');
    await app.screenshot('guide-after-failure-en-US');
  } finally {
    await app.quit();
  }
});
