/*
 * Decodes picture files into QImages and keeps them by file name. Get stats the file and compares
 * its size and modification time with the kept entry. It decodes again when these changed, when
 * the entry is new, or when a reduced picture cannot cover the asked size. It then stamps the
 * entry with a rising clock, and Trim drops the least recently used entries while the byte total
 * exceeds MaxBytes. DecodePicture reads the bytes once, then sends JPEG through ReadJpegBytes and
 * ToQImage and everything else through QImageReader.
 */
#include "PictureCache.h"

#include "JpegReader.h"

#include "platform/Ansi.h"
#include "platform/FileNames.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <sys/stat.h>

namespace qel {

namespace {

// A null picture counts zero, so a failed decode adds nothing to FBytes.
int64_t Bytes(const std::shared_ptr<const QImage>& picture) { return picture ? picture->sizeInBytes() : 0; }

QImage ToQImage(const TJpegImage& jpeg) {
  if (jpeg.Empty()) return {};
  QImage image(jpeg.Width, jpeg.Height, QImage::Format_RGB32);
  // A null image here means Qt could not allocate the pixels.
  if (image.isNull()) return {};
  for (int32_t y = 0; y < jpeg.Height; ++y)
    std::copy_n(jpeg.Pixels.data() + size_t(y) * jpeg.Width, jpeg.Width,
                reinterpret_cast<uint32_t*>(image.scanLine(y)));
  return image;
}

} // namespace

QImage DecodePicture(const std::string& fileName, int wantWidth, int wantHeight, bool* reduced) {
  std::string ext = AnsiLowerCase(ExtractFileExt(fileName));
  if (reduced) *reduced = false;
  if (ext == ".wmf" || ext == ".emf") return {};
  // Through the reading door: a pipe, a device or a file past the limit is no picture.
  std::string bytes;
  try {
    bytes = ReadPictureBytes(fileName);
  } catch (const std::exception&) {
    return {};
  }
  if (ext == ".jpg" || ext == ".jpeg") {
    TJpegImage jpeg =
        ReadJpegBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), wantWidth, wantHeight);
    if (reduced) *reduced = jpeg.Reduced;
    return ToQImage(jpeg);
  }
  QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  // The extension without its dot is the format hint; an empty hint leaves QImageReader to detect
  // the format from the content.
  QImageReader reader(&buffer, QByteArray::fromStdString(ext.empty() ? ext : ext.substr(1)));
  QImage image = reader.read();
  if (image.isNull()) return {};
  return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

std::string PictureFilter() {
  QStringList patterns{"*.bmp", "*.jpg", "*.jpeg"};
  for (const QByteArray& format : QImageReader::supportedImageFormats()) {
    const QString pattern = "*." + QString::fromLatin1(format).toLower();
    if (pattern != "*.wmf" && pattern != "*.emf" && !patterns.contains(pattern)) patterns << pattern;
  }
  const std::string all = patterns.join(';').toStdString();
  return "Pictures (" + all + ")|" + all + "|Bitmaps (*.bmp)|*.bmp|JPEG pictures (*.jpg;*.jpeg)|*.jpg;*.jpeg";
}

std::shared_ptr<const QImage> TPictureCache::Get(const std::string& fileName, int wantWidth, int wantHeight) {
  struct stat st;
  if (fileName.empty() || ::stat(ToNativePath(fileName).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  int64_t modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // A non-positive side in either direction asks for the full size, so both become 0.
  if (wantWidth <= 0 || wantHeight <= 0) wantWidth = wantHeight = 0; // the full size
  // operator[] inserts a default entry whose LastUse of 0 marks it as never decoded for the check
  // below.
  TEntry& entry = FEntries[fileName];
  // For example, a picture kept reduced at 400x300 and then asked for at 800x600 is decoded again.
  const bool tooSmall =
      entry.Reduced && (wantWidth == 0 || entry.Picture->width() < wantWidth || entry.Picture->height() < wantHeight);
  if (entry.LastUse == 0 || entry.Size != st.st_size || entry.ModifiedNs != modified || tooSmall) {
    FBytes -= Bytes(entry.Picture);
    // DecodePicture writes the entry's Reduced flag directly.
    QImage decoded = DecodePicture(fileName, wantWidth, wantHeight, &entry.Reduced);
    ++FDecodeCount;
    entry.Picture = decoded.isNull() ? nullptr : std::make_shared<const QImage>(std::move(decoded));
    entry.Size = st.st_size;
    entry.ModifiedNs = modified;
    FBytes += Bytes(entry.Picture);
  }
  entry.LastUse = ++FClock;
  // The copy keeps the picture alive for the caller even if Trim later erases its entry.
  std::shared_ptr<const QImage> picture = entry.Picture;
  Trim();
  return picture;
}

void TPictureCache::Trim() {
  // The entry just used has the highest LastUse, so it is erased last. The size check keeps it
  // even when it alone exceeds MaxBytes.
  while (FBytes > MaxBytes && FEntries.size() > 1) {
    auto oldest = FEntries.begin();
    for (auto it = FEntries.begin(); it != FEntries.end(); ++it)
      if (it->second.LastUse < oldest->second.LastUse) oldest = it;
    FBytes -= Bytes(oldest->second.Picture);
    FEntries.erase(oldest);
  }
}

void TPictureCache::Clear() {
  FEntries.clear();
  FBytes = 0;
}

TPictureCache& PictureCache() {
  static TPictureCache cache;
  return cache;
}

} // namespace qel
