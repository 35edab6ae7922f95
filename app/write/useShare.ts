// Share of the current document, with the short message that replaces the Share label.
import { mandombeText } from '../core/index.ts';
import type { Catalogue } from '../i18n/index.ts';
import { shareDocument } from '../shell/share.ts';
import { useTimedNote } from '../shell/useTimedNote.ts';
import { shareBody } from '../text/edits.ts';

export function useShare(c: Catalogue, title: string, latin: string) {
  const [message, show] = useTimedNote();
  const share = async () => {
    const note = await shareDocument(c, title, shareBody(mandombeText(latin), latin));
    if (note !== null) show(note);
  };
  return { message, share };
}
