// Saving a file through the native host, and sharing a text through the share sheet or the
// clipboard.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { saveFile } from './save.ts';
import { en } from '../i18n/en.ts';
import { shareDocument, shareText } from './share.ts';

describe('share text', () => {
  it.each([
    ['the share sheet', { share: async () => {} }, 'shared'],
    ['the clipboard when the sheet is dismissed', {
      share: async () => Promise.reject(new DOMException('', 'AbortError')),
      clipboard: { writeText: async () => {} },
    }, 'copied'],
    ['the clipboard without a share sheet', { clipboard: { writeText: async () => {} } }, 'copied'],
    ['nothing when the clipboard refuses', {
      clipboard: { writeText: async () => Promise.reject(new Error('denied')) },
    }, 'failed'],
    ['nothing without either', {}, 'failed'],
  ] as const)('goes through %s', async (_, nav, want) => {
    expect(await shareText('T', 'text', nav)).toBe(want);
  });

  it.each([
    ['nothing to tell after the share sheet', { share: async () => {} }, null],
    ['"Copied" after the clipboard', { clipboard: { writeText: async () => {} } }, en.copied],
    ['that it could not be shared', {}, en.shareFailed],
  ] as const)('shares a document and has %s', async (_, nav, want) => {
    expect(await shareDocument(en, 'T', 'text', nav)).toBe(want);
  });

  it('shares a document without a title as "Untitled", its body as given', async () => {
    const share = vi.fn(async (_: { title?: string; text?: string }) => {});
    await shareDocument(en, '', '\ue400\n\n(ba)', { share });
    expect(share).toHaveBeenCalledWith({ title: 'Untitled', text: '\ue400\n\n(ba)' });
  });
});

describe('save file through the host', () => {
  afterEach(() => vi.restoreAllMocks());
  const blob = new Blob([new Uint8Array([0, 7, 255])], { type: 'application/octet-stream' });

  it('sends the name and the bytes as numbers and returns the path', async () => {
    const invoke = vi.fn(async () => '/home/u/Downloads/a.html');
    const win = { __TULONDO_HOST__: { invoke } } as unknown as Window;
    expect(await saveFile('a.html', blob, win)).toEqual({ ok: true, path: '/home/u/Downloads/a.html' });
    expect(invoke).toHaveBeenCalledWith('save_download', { name: 'a.html', data: [0, 7, 255] });
  });

  it('reports a failed command as not saved, without falling back to a download', async () => {
    const win = {
      __TULONDO_HOST__: { invoke: async () => Promise.reject(new Error('Downloads is read-only')) },
    } as unknown as Window;
    expect(await saveFile('a.html', blob, win)).toEqual({ ok: false });
  });
});
