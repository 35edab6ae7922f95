// Sharing a text: the platform's share sheet, else the clipboard; and sharing a document, with
// the note that tells how it went.
import type { Catalogue } from '../i18n/index.ts';

export type ShareResult = 'shared' | 'copied' | 'failed';

interface ShareNavigator {
  share?: (data: { title?: string; text?: string }) => Promise<void>;
  clipboard?: { writeText(text: string): Promise<void> };
}

export async function shareText(
  title: string,
  text: string,
  nav: ShareNavigator = globalThis.navigator,
): Promise<ShareResult> {
  if (typeof nav?.share === 'function') {
    try {
      await nav.share({ title, text });
      return 'shared';
    } catch {
      // Dismissed or refused: the text goes to the clipboard instead.
    }
  }
  try {
    if (!nav?.clipboard) return 'failed';
    await nav.clipboard.writeText(text);
    return 'copied';
  } catch {
    return 'failed';
  }
}

/**
 * Shares a document under its title ("Untitled" when it has none). Answers the note that tells
 * the outcome ("Copied", or that it could not be shared), or null when the share sheet took it
 * and there is nothing to tell.
 */
export async function shareDocument(
  c: Catalogue,
  title: string,
  body: string,
  nav: ShareNavigator = globalThis.navigator,
): Promise<string | null> {
  const result = await shareText(title || c.untitled, body, nav);
  return result === 'copied' ? c.copied : result === 'failed' ? c.shareFailed : null;
}
