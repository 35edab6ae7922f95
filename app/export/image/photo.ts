// Reading a chosen file as a photo. Anything that does not decode as an image answers null, and
// the picture stays as it was.

export interface Photo {
  image: HTMLImageElement;
  w: number;
  h: number;
}

function readAsDataUrl(file: Blob): Promise<string | null> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(typeof reader.result === 'string' ? reader.result : null);
    reader.onerror = () => resolve(null);
    reader.readAsDataURL(file);
  });
}

export async function decodePhoto(file: Blob): Promise<Photo | null> {
  const url = await readAsDataUrl(file);
  if (!url) return null;
  return new Promise((resolve) => {
    const image = new Image();
    image.onload = () =>
      resolve(image.naturalWidth > 0 && image.naturalHeight > 0
        ? { image, w: image.naturalWidth, h: image.naturalHeight }
        : null);
    image.onerror = () => resolve(null);
    image.src = url;
  });
}
