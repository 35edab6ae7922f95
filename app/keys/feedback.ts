// Key feedback of the phone keyboards: a short vibration and a synthesised click, given on every
// press of an enabled key, also when the key's action then changes nothing, so that a tap always
// feels answered.

const VIBRATE_MS = 10;

type AudioContextCtor = new () => AudioContext;

let context: AudioContext | null = null;

/** The page's one audio context, made on the first key press (browsers only allow it then). */
function audioContext(): AudioContext | null {
  if (context) return context;
  const w = globalThis as unknown as {
    AudioContext?: AudioContextCtor;
    webkitAudioContext?: AudioContextCtor;
  };
  const Ctor = w.AudioContext ?? w.webkitAudioContext;
  if (!Ctor) return null;
  try {
    context = new Ctor();
  } catch {
    return null;
  }
  return context;
}

export function vibrate(): void {
  try {
    const nav = globalThis.navigator as Navigator | undefined;
    if (typeof nav?.vibrate === 'function') nav.vibrate(VIBRATE_MS);
  } catch {
    // No vibration motor, or the page may not use it: the click alone has to do.
  }
}

/** A key click: a fading burst of high-passed noise over a short falling sine thump. */
export function playClick(): void {
  const ctx = audioContext();
  if (!ctx) return;
  try {
    if (ctx.state === 'suspended') ctx.resume().catch(() => {});
    const t = ctx.currentTime;

    const n = Math.max(1, Math.floor(ctx.sampleRate * 0.045));
    const buffer = ctx.createBuffer(1, n, ctx.sampleRate);
    const samples = buffer.getChannelData(0);
    for (let i = 0; i < n; i++) samples[i] = (Math.random() * 2 - 1) * (1 - i / n);
    const noise = ctx.createBufferSource();
    noise.buffer = buffer;
    const highpass = ctx.createBiquadFilter();
    highpass.type = 'highpass';
    highpass.frequency.value = 1800;
    const noiseGain = ctx.createGain();
    noiseGain.gain.setValueAtTime(0.5, t);
    noiseGain.gain.exponentialRampToValueAtTime(0.001, t + 0.045);
    noise.connect(highpass).connect(noiseGain).connect(ctx.destination);
    noise.start(t);
    noise.stop(t + 0.045);

    const thump = ctx.createOscillator();
    thump.type = 'sine';
    thump.frequency.setValueAtTime(160, t);
    thump.frequency.exponentialRampToValueAtTime(70, t + 0.05);
    const thumpGain = ctx.createGain();
    thumpGain.gain.setValueAtTime(0.25, t);
    thumpGain.gain.exponentialRampToValueAtTime(0.001, t + 0.06);
    thump.connect(thumpGain).connect(ctx.destination);
    thump.start(t);
    thump.stop(t + 0.07);
  } catch {
    // A context that cannot play (closed, no output device) leaves the key silent.
  }
}

export function keyFeedback(): void {
  vibrate();
  playClick();
}
