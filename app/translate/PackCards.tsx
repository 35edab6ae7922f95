// The two cards shown until the translation pack is ready: the offer to download it, and its
// progress while it arrives.
import type { Catalogue } from '../i18n/index.ts';
import { downloadedText, percentText } from './packProgress.ts';

export function AbsentCard({ c, onDownload }: { c: Catalogue; onDownload(): void }) {
  return (
    <div class="card card-stack trans-card pack-card">
      <h2 class="pack-title">{c.modelTitle}</h2>
      <p class="pack-body">{c.modelBody}</p>
      <button type="button" class="trans-primary" onClick={onDownload}>
        {c.download}
      </button>
    </div>
  );
}

export function DownloadingCard({ c, pct }: { c: Catalogue; pct: number }) {
  const percent = percentText(pct);
  return (
    <div class="card card-stack trans-card pack-card">
      <div class="pack-progress-head">
        <h2 class="pack-title">{c.downloading}</h2>
        <span class="pack-percent">{percent}</span>
      </div>
      <div
        class="pack-bar"
        role="progressbar"
        aria-label={c.downloading}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={Math.round(pct)}
      >
        <div class="pack-bar-fill" style={{ width: percent }} />
      </div>
      <p class="pack-size">
        {downloadedText(pct)}
        {c.dlOf}
      </p>
    </div>
  );
}
