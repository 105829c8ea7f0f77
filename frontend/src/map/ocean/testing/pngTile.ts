// PNG files for the page's tests, as the map-data host codes value tiles: 8-bit RGBA,
// filter 0 on every row. The chunks' checksums are left zero (the page's own decoder does
// not read them), and `fileBytes` pads the file after its end chunk to a given length,
// as a tile's size counts for the offline store.
export async function rgbaPng(
  width: number,
  height: number,
  rgba: ArrayLike<number>,
  fileBytes = 0,
): Promise<ArrayBuffer> {
  const rows = new Uint8Array(height * (width * 4 + 1));
  for (let y = 0; y < height; y++)
    rows.set(
      Array.from({ length: width * 4 }, (_, i) => rgba[y * width * 4 + i]),
      y * (width * 4 + 1) + 1,
    );
  const stream = new Response(rows).body!.pipeThrough(new CompressionStream('deflate'));
  const idat = new Uint8Array(await new Response(stream).arrayBuffer());
  const chunk = (type: string, body: Uint8Array) => {
    const out = new Uint8Array(12 + body.length);
    new DataView(out.buffer).setUint32(0, body.length);
    out.set(
      [...type].map((c) => c.charCodeAt(0)),
      4,
    );
    out.set(body, 8);
    return out;
  };
  const header = new Uint8Array(13);
  new DataView(header.buffer).setUint32(0, width);
  new DataView(header.buffer).setUint32(4, height);
  header.set([8, 6, 0, 0, 0], 8);
  const parts = [
    new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk('IHDR', header),
    chunk('IDAT', idat),
    chunk('IEND', new Uint8Array(0)),
  ];
  const length = parts.reduce((sum, part) => sum + part.length, 0);
  if (fileBytes > length) parts.push(new Uint8Array(fileBytes - length));
  const file = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  parts.reduce((at, part) => (file.set(part, at), at + part.length), 0);
  return file.buffer;
}
