// Saving a file: through the native host's save_download command when the page runs inside the
// host, otherwise as a browser download.

export interface SaveResult {
  ok: boolean;
  /** The full path of the saved file, only when the host wrote it. */
  path?: string;
}

/** The command bridge the native host puts on the page's window. */
export interface HostBridge {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
}

export const HOST_BRIDGE_NAME = '__TULONDO_HOST__';

export function hostBridge(win: object = globalThis): HostBridge | null {
  const bridge = (win as Record<string, unknown>)[HOST_BRIDGE_NAME] as Partial<HostBridge> | undefined;
  return bridge && typeof bridge.invoke === 'function' ? (bridge as HostBridge) : null;
}

export async function saveFile(name: string, blob: Blob, win: Window = window): Promise<SaveResult> {
  const bridge = hostBridge(win);
  if (bridge) {
    try {
      const bytes = new Uint8Array(await blob.arrayBuffer());
      const answer = await bridge.invoke('save_download', { name, data: Array.from(bytes) });
      return typeof answer === 'string' ? { ok: true, path: answer } : { ok: false };
    } catch {
      return { ok: false };
    }
  }
  try {
    const url = URL.createObjectURL(blob);
    const a = win.document.createElement('a');
    a.href = url;
    a.download = name;
    a.rel = 'noopener';
    win.document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  } catch {
    return { ok: false };
  }
  // Where the download goes, and whether it is kept, is the browser's business.
  return { ok: true };
}
