// A labelled range input of the export overlays, with its value shown beside it.

interface Props {
  label: string;
  min: number;
  max: number;
  step: number;
  value: number;
  shown: string;
  onInput: (value: number) => void;
}

export function ExportSlider({ label, min, max, step, value, shown, onInput }: Props) {
  return (
    <label class="export-slider">
      <span>{label}</span>
      <input
        type="range"
        min={min}
        max={max}
        step={step}
        value={value}
        onInput={(e) => onInput(Number(e.currentTarget.value))}
      />
      <output>{shown}</output>
    </label>
  );
}
