import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../ui/notify', () => ({ notify: { info: vi.fn(), error: vi.fn() } }));

import { notify } from '../ui/notify';
import { noticesSaid } from '../ui/testing/notices';
import { pageRequest } from './pageRequest';
import { installFakeBridge, removeFakeBridge } from './testing/fakeBridge';

const answerEverything = (reply: unknown) => installFakeBridge(() => reply);

beforeEach(() => {
  vi.mocked(notify.info).mockClear();
  vi.mocked(notify.error).mockClear();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  window.localStorage.setItem('umi_locale', 'th-TH');
});
afterEach(() => {
  removeFakeBridge();
  vi.restoreAllMocks();
  window.localStorage.clear();
});

describe('failure notices', () => {
  it('shows the weather notice once however many map-service calls fail', async () => {
    answerEverything({ status: 502, contentType: 'text/plain', json: null, text: 'down', base64: null });
    for (const path of ['/a', '/b', '/c']) {
      await expect(pageRequest(`https://maps.solvane.example${path}`)).rejects.toBeTruthy();
    }
    expect(notify.info).toHaveBeenCalledTimes(1);
    expect(noticesSaid(vi.mocked(notify.info), 'th')).toEqual([
      'บางชั้นข้อมูลสภาพอากาศยังไม่พร้อมใช้งาน กรุณาลองใหม่ภายหลัง',
    ]);
    expect(vi.mocked(notify.info).mock.calls[0][1]).toBe(6);
    expect(notify.error).not.toHaveBeenCalled();
  });

  it('shows the answer message for backend failures, and nothing with skipErrorHandler', async () => {
    answerEverything({ status: 409, json: { message: 'Max 2 active zones per account' } });
    await expect(
      pageRequest('https://api.solvane.example/api/v1/fishing-zones', { method: 'POST' }),
    ).rejects.toBeTruthy();
    expect(noticesSaid(vi.mocked(notify.error), 'th')).toEqual(['Max 2 active zones per account']);
    await expect(
      pageRequest('https://api.solvane.example/api/v1/fishing-zones', {
        method: 'POST',
        skipErrorHandler: true,
      }),
    ).rejects.toBeTruthy();
    expect(notify.error).toHaveBeenCalledTimes(1);
    expect(notify.info).not.toHaveBeenCalled();
  });
});
