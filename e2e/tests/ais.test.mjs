import assert from 'node:assert/strict';
import { test } from 'node:test';

import { waitFor } from '../driver/app.mjs';
import { clickOnChart, waitForChart } from '../driver/chart.mjs';
import { gpsFix, positionReport, recentVessels, startFedApp } from '../driver/nmea_feed.mjs';

const SERIAL_TARGET = { mmsi: 574000001, lat: 10.75, lon: 106.7 };
const UDP_TARGET = { mmsi: 574000002, lat: 10.8, lon: 106.9 };
const OWN = { lat: 10.7, lon: 106.8 };

// The link rows of the AIS tab: label, state text and AIS count.
function shownLinks(app) {
  return app.browser.execute(() =>
    Object.fromEntries(
      [...document.querySelectorAll('[data-testid="ais-zone"] [data-link-id]')].map((row) => [
        row.dataset.linkId,
        {
          label: row.querySelector('.sv-ais-link-label')?.textContent ?? '',
          state: row.querySelector('[data-testid="link-state"]')?.textContent ?? '',
          ais: Number((row.querySelector('[data-testid="link-ais"]')?.textContent ?? '').replace(/\D/g, '')),
        },
      ]),
    ),
  );
}

// The live source's entries and the icons the chart draws of them.
function chartTargets(app) {
  return app.browser.executeAsync((done) => {
    const map = window.__PELORA_CHART__;
    const source = map?.getSource('sv-ais-live');
    if (!source) return done(null);
    source.getData().then((data) => {
      const icons = map.queryRenderedFeatures({ layers: ['sv-ais-live-icons'] });
      done({
        entries: data.features.map((f) => f.properties.mmsi).sort(),
        own: data.features.filter((f) => f.properties.own).length,
        icons: icons.map((f) => f.properties.mmsi).sort(),
        vector: map.getSource('sv-ais-live-vector') ? true : false,
      });
    });
  });
}

test('NMEA over UDP and a serial port reaches the AIS tab and the chart', async () => {
  const { app, udpPort, receiver, sendUdp, close } = await startFedApp('pelora-ais-');
  let step = 0;
  const feeding = setInterval(() => {
    step += 1;
    // Moving north-east a little each time, so the history keeps a line.
    const drift = step * 0.0002;
    receiver.send(positionReport(SERIAL_TARGET.mmsi, SERIAL_TARGET.lat + drift, SERIAL_TARGET.lon + drift));
    sendUdp(positionReport(UDP_TARGET.mmsi, UDP_TARGET.lat, UDP_TARGET.lon));
    sendUdp(gpsFix(OWN.lat, OWN.lon, 6, 45));
  }, 500);
  const serialId = `serial:${receiver.port}`;
  const udpId = `udp:${udpPort}`;
  try {
    await app.openWorkspace();
    await app.chooseLanguage('vi-VN');
    await waitForChart(app, 'Pelora offline');

    // The AIS tab shows both links with their counts.
    await app.clickTab('ais');
    const vi = await waitFor(
      async () => {
        const links = await shownLinks(app);
        return links[serialId]?.ais >= 2 && links[udpId]?.ais >= 2 ? links : null;
      },
      20000,
      'both links with AIS messages in the tab',
    );
    assert.equal(vi[serialId].label, 'Cổng ais-receiver');
    assert.equal(vi[serialId].state, 'Đã kết nối');
    assert.equal(vi[udpId].label, `UDP ${udpPort}`);
    assert.equal(vi[udpId].state, 'Đang nghe');
    await waitFor(
      async () => /^2\/2 nguồn có dữ liệu/.test(await app.browser.$('[data-testid="ais-summary"]').getText()),
      10000,
      'the Vietnamese summary',
    );
    await app.screenshot('ais-tab-vi');

    await app.chooseLanguage('en-US');
    const en = await waitFor(
      async () => {
        const links = await shownLinks(app);
        return links[serialId]?.label === 'Port ais-receiver' ? links : null;
      },
      10000,
      'the English link label',
    );
    assert.equal(en[udpId].state, 'Listening');
    assert.match(await app.browser.$('[data-testid="ais-summary"]').getText(), /^2\/2 sources with data · /);
    await app.screenshot('ais-tab-en');
    // A fold of the tab opens from its heading.
    await app.browser.$('button=Add a source manually').click();
    await app.browser.$('[data-testid="ais-add-form"]').waitForDisplayed({ timeout: 5000 });
    await app.browser.execute(() => document.querySelector('[data-testid="ais-add-form"]').scrollIntoView());
    await app.screenshot('ais-add-source-en');

    // The chart: one icon per live target, and the source holds exactly what ais_live returns.
    await app.clickTab('map');
    await app.browser.execute(() => {
      window.__PELORA_CHART__.jumpTo({ center: [106.8, 10.75], zoom: 10 });
    });
    const live = await waitFor(
      async () => {
        const answer = (await app.invoke('ais_live', { maxAgeMinutes: 30 })).resolved;
        return answer?.own && answer.targets.length === 2 ? answer : null;
      },
      10000,
      'the own vessel and both targets in ais_live',
    );
    const expected = [...live.targets.map((t) => t.mmsi), live.own.mmsi].sort();
    const drawn = await waitFor(
      async () => {
        const shown = await chartTargets(app);
        return shown && shown.icons.length === expected.length ? shown : null;
      },
      15000,
      'one icon per live target',
    );
    assert.deepEqual(drawn.entries, expected);
    assert.deepEqual(drawn.icons, expected);
    assert.equal(drawn.own, 1);
    await app.screenshot('ais-chart-en');

    // A click on a target opens its popup.
    const target = live.targets.find((t) => t.mmsi === SERIAL_TARGET.mmsi);
    await clickOnChart(app, [target.lon, target.lat]);
    const popup = await app.browser.$('.sv-ais-popup');
    await popup.waitForDisplayed({ timeout: 5000 });
    assert.equal(
      await app.browser.$('.sv-ais-popup-sub').getText(),
      `MMSI ${SERIAL_TARGET.mmsi} · AIS class A`,
    );
    await app.screenshot('ais-popup-en');

    // "Track 24 h" draws its track once the history holds two samples of it.
    await waitFor(
      async () => (await recentVessels(app))?.find((v) => v.mmsi === SERIAL_TARGET.mmsi)?.sampleCount >= 2,
      90000,
      'two history samples of the target',
    );
    await app.browser.$('.sv-ais-popup-track').click();
    await waitFor(
      async () =>
        /^Loaded the 24h track of MMSI 574000001 \(\d+ points\)$/.test(
          await app.browser
            .$('[data-testid="ais-history-note"]')
            .getText()
            .catch(() => ''),
        ),
      15000,
      'the loaded-track note',
    );
    const line = await waitFor(
      () =>
        app.browser.execute(() => {
          const map = window.__PELORA_CHART__;
          const lines = map.getLayer('sv-ais-line')
            ? map.queryRenderedFeatures({ layers: ['sv-ais-line'] })
            : [];
          return lines.length ? lines[0].properties.mmsi : null;
        }),
      15000,
      'the track line on the chart',
    );
    assert.equal(line, SERIAL_TARGET.mmsi);
    await app.screenshot('ais-track-en');

    // A replay runs from the first sample to the last.
    const slider = await app.browser.$('[data-testid="ais-replay"] [role="slider"]');
    const max = Number(await slider.getAttribute('aria-valuemax'));
    await app.browser.$('[data-testid="ais-replay"] [data-action="play"]').click();
    await waitFor(
      async () => Number(await slider.getAttribute('aria-valuenow')) > max - 1000,
      10000,
      'the replay to reach the end',
    );

    // Removing the serial source from the tab stops its link.
    await app.browser.$(`[data-link-id="${serialId}"] [data-action="remove"]`).click();
    const confirm = await app.browser.$('button=Delete');
    await confirm.waitForDisplayed({ timeout: 5000 });
    await confirm.click();
    await waitFor(async () => !(await shownLinks(app))[serialId], 10000, 'the removed link to leave the tab');
    const status = (await app.invoke('ais_links_status')).resolved;
    assert.deepEqual(
      status.links.map((l) => l.id),
      [udpId],
    );
    const saved = (await app.invoke('ais_links_get_config')).resolved;
    assert.deepEqual(saved.sources, []);
  } finally {
    clearInterval(feeding);
    await close();
  }
});
