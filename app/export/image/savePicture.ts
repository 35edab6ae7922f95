// Saving the picture: a PNG, shared as a file where the platform can share files, else saved
// through the host's command or as a browser download.
import { saveFile } from '../../shell/save.ts';
import { imageFileName } from './geometry.ts';

/** `saved` and `failed` are shown on the button; `unchanged` (a dismissed share) shows nothing. */
export type PictureSaveOutcome = 'saved' | 'failed' | 'unchanged';

interface FileShareNavigator {
  canShare?: (data: { files: File[] }) => boolean;
  share?: (data: { files: File[]; title: string }) => Promise<void>;
}

export function encodePng(canvas: HTMLCanvasElement): Promise<Blob | null> {
  return new Promise((resolve) => {
    try {
      canvas.toBlob((blob) => resolve(blob && blob.size > 0 ? blob : null), 'image/png');
    } catch {
      // A canvas tainted by a foreign image, or out of memory.
      resolve(null);
    }
  });
}

export async function savePicture(
  png: Blob | null,
  title: string,
  untitled: string,
  nav: FileShareNavigator = globalThis.navigator,
  win: Window = window,
): Promise<PictureSaveOutcome> {
  if (!png) return 'failed';
  const name = imageFileName(title);
  let file: File | null = null;
  try {
    file = new File([png], name, { type: 'image/png' });
  } catch {
    file = null;
  }
  if (file && typeof nav?.share === 'function' && nav.canShare?.({ files: [file] })) {
    try {
      await nav.share({ files: [file], title: title || untitled });
      return 'saved';
    } catch {
      // Dismissed or refused: the picture is neither shared nor saved.
      return 'unchanged';
    }
  }
  const result = await saveFile(name, png, win);
  return result.ok ? 'saved' : 'failed';
}
