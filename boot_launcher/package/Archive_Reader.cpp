/*
 * Reads a zip archive through minizip and unpacks its items to a device file, a caller's stream or
 * memory in pieces. Open builds a stream and hands minizip callbacks that work on it; after that
 * the library's single current item is the shared state, which Go_To moves and the data reads
 * depend on. A memory unzip stays open between calls, while listing, a successful search or
 * unpacking elsewhere ends it. Close has to release the item, then the library handle, then the
 * stream beneath them.
 */
#include "boot_launcher/package/Archive_Reader.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <vector>

#include "boot_launcher/package/Archive_Names.h"
#include "platform/fs/Device_Path.h"
#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"

namespace launcher {
namespace {

Archive_Stream* As_Stream(voidpf stream) { return static_cast<Archive_Stream*>(stream); }

// minizip's file functions over the reader's stream, which rides in `opaque`.
voidpf ZCALLBACK Stream_Open(voidpf opaque, const char*, int) { return opaque; }
uLong ZCALLBACK Stream_Read(voidpf, voidpf stream, void* buffer, uLong size) {
    return static_cast<uLong>(Archive_Stream_Read(buffer, 1, size, As_Stream(stream)));
}
uLong ZCALLBACK Stream_Write(voidpf, voidpf, const void*, uLong) { return 0; }
long ZCALLBACK Stream_Tell(voidpf, voidpf stream) { return Archive_Stream_Tell(As_Stream(stream)); }
long ZCALLBACK Stream_Seek(voidpf, voidpf stream, uLong offset, int origin) {
    // Offsets from the current position or the end may be negative.
    return Archive_Stream_Seek(As_Stream(stream), static_cast<long>(offset), origin);
}
int ZCALLBACK Stream_Close(voidpf, voidpf stream) { return Archive_Stream_Close(As_Stream(stream)); }
int ZCALLBACK Stream_Error(voidpf, voidpf stream) { return Archive_Stream_Error(As_Stream(stream)) ? 1 : 0; }

// The platform has no call for a file's times; the write time is set on the host file as the host
// time that the platform reads back as this device time.
void Set_Write_Time(std::wstring_view path, platform::File_Time write_time) {
    std::optional<std::filesystem::path> host = platform::fs::Host_Path(path);
    // Zero stands for no valid time, as Dos_Item_Times gives for an impossible date, and leaves
    // the file with the time of its writing.
    if (!host || write_time == 0) return;
    const std::int64_t ticks =
        static_cast<std::int64_t>(platform::Device_Time_Map::Current().Host_Time_Of(write_time)) -
        static_cast<std::int64_t>(platform::File_Time_Of_Unix_Epoch);
    // A tick is 100 nanoseconds: one second after 1970 is 10,000,000 ticks, or 1,000,000,000
    // nanoseconds. Earlier times come out negative, which the signed casts allow.
    const std::chrono::sys_time<std::chrono::nanoseconds> utc{std::chrono::nanoseconds(ticks * 100)};
    std::error_code error;
    std::filesystem::last_write_time(*host, std::chrono::file_clock::from_sys(utc), error);
}

bool Exists(std::wstring_view path) {
    return platform::fs::Get_File_Attributes(path) != platform::fs::Invalid_Attributes;
}

// Creates the folders of `folder` one level at a time under `root` (none: `folder` is absolute).
// Failures are not reported: the file created in them fails instead.
void Create_Folder_Path(std::wstring_view root, std::wstring_view folder) {
    if (!root.empty()) {
        std::wstring_view trimmed = root;
        if (platform::fs::Is_Separator(trimmed.back())) trimmed.remove_suffix(1);
        if (!trimmed.empty() && !Exists(trimmed)) (void)platform::fs::Create_Directory(trimmed);
    }
    if (folder.empty()) return;
    const std::size_t last = folder.find_last_of(L"/\\");
    // Parents come first: "a/b\" recurses to "a/b" and then "a", and the folders are made on the
    // way back. A separator at position 0 ends the recursion, so "\Temp" is made in one step.
    if (last != std::wstring_view::npos && last > 0) Create_Folder_Path(root, folder.substr(0, last));
    const std::wstring joined = std::wstring(root) + std::wstring(folder);
    if (!Exists(joined)) (void)platform::fs::Create_Directory(joined);
}

// True when `full` lands inside `base` once both are mapped to the host, so that no spelling of
// the name can put a file elsewhere.
bool Stays_Under(std::wstring_view base, std::wstring_view full) {
    std::optional<std::filesystem::path> base_host = platform::fs::Host_Path(base);
    std::optional<std::filesystem::path> full_host = platform::fs::Host_Path(full);
    if (!base_host || !full_host) return false;
    // The comparison is on normalized text, so the target need not exist yet. A file beside the
    // base gives a path such as "../up.txt" and is refused; an empty result means the two have no
    // relative path.
    const std::filesystem::path relative =
        full_host->lexically_normal().lexically_relative(base_host->lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

// Opens the stream and the library's handle and counts the items. A failure can leave either of
// them open; Close, which the destructor runs too, releases them. A null password stays absent,
// and Password() then gives null.
Archive_Result Archive_Reader::Open(const void* source, std::uint32_t length, std::int32_t kind,
                                    const char* password) {
    if (password != nullptr) password_ = password;
    base_folder_ = L"/";
    Archive_Result result = ARCHIVE_OK;
    stream_ = Archive_Stream_Open(source, length, kind, &result);
    if (!stream_) return result;
    // A zip's directory stands at its end, so a stream that cannot tell its position is of no use
    // here.
    if (kind == ARCHIVE_KIND_HANDLE && !stream_->can_seek) return ARCHIVE_SEEK;

    zlib_filefunc_def functions{};
    functions.zopen_file = Stream_Open;
    functions.zread_file = Stream_Read;
    functions.zwrite_file = Stream_Write;
    functions.ztell_file = Stream_Tell;
    functions.zseek_file = Stream_Seek;
    functions.zclose_file = Stream_Close;
    functions.zerror_file = Stream_Error;
    functions.opaque = stream_.get();
    // The name is unused, since Stream_Open returns the stream from opaque whatever it is given.
    // minizip looks for the directory here and returns null when there is none.
    zip_ = unzOpen2("", &functions);
    if (zip_ == nullptr) return ARCHIVE_NO_FILE;
    unz_global_info global{};
    if (unzGetGlobalInfo(zip_, &global) != UNZ_OK || global.number_entry > 0x7FFFFFFF) return ARCHIVE_NO_FILE;
    count_ = static_cast<std::int32_t>(global.number_entry);
    return ARCHIVE_OK;
}

void Archive_Reader::Close() {
    Close_Open_Item();
    // unzClose still calls Stream_Close through the bare pointer in opaque, so it must run before
    // the stream is reset. Closing the stream a second time does nothing more.
    if (zip_ != nullptr) unzClose(zip_);
    zip_ = nullptr;
    if (stream_) (void)Archive_Stream_Close(stream_.get());
    stream_.reset();
}

void Archive_Reader::Set_Base_Folder(std::wstring_view folder) {
    base_folder_ = Normalize_Base_Folder(folder);
}

std::int32_t Archive_Reader::Current_Index() const {
    unz_file_pos position{};
    // Fails when the library has no current item, as in an empty archive; Go_To takes the -1 as a
    // reason to start over.
    if (unzGetFilePos(zip_, &position) != UNZ_OK) return -1;
    return static_cast<std::int32_t>(position.num_of_file);
}

// Moves forward item by item; back to the first only for an earlier item, so a loop over all
// items in order reads the directory once.
bool Archive_Reader::Go_To(std::int32_t index) {
    std::int32_t current = Current_Index();
    if (current < 0 || index < current) {
        if (unzGoToFirstFile(zip_) != UNZ_OK) return false;
        current = 0;
    }
    while (current < index) {
        if (unzGoToNextFile(zip_) != UNZ_OK) return false;
        ++current;
    }
    return true;
}

void Archive_Reader::Close_Open_Item() {
    if (open_item_ >= 0) data_.Close();
    open_item_ = -1;
}

Archive_Result Archive_Reader::Get_Item(std::int32_t index, Archive_Item& item) {
    // Checked before anything is closed, so a bad index leaves a memory unzip in progress.
    if (index < -1 || index >= count_) return ARCHIVE_ARGS;
    Close_Open_Item();
    // A hit leaves the library's current item where it was, which is why Unzip calls Go_To after
    // Get_Item.
    if (index != -1 && index == cached_index_) {
        item = cached_;
        return ARCHIVE_OK;
    }
    if (index == -1) {
        item = Archive_Item{};
        item.index = count_;
        return ARCHIVE_OK;
    }
    if (!Go_To(index)) return ARCHIVE_CORRUPT;

    unz_file_info info{};
    if (unzGetCurrentFileInfo(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return ARCHIVE_CORRUPT;
    // The first call gave the length; the second fills the name. The extra byte in the size is the
    // string's own terminator, where the library may write its NUL.
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo(zip_, &info, name.data(), static_cast<uLong>(name.size() + 1), nullptr, 0,
                              nullptr, 0) != UNZ_OK) {
        return ARCHIVE_CORRUPT;
    }
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) return ARCHIVE_CORRUPT;

    // Opening the item has the library check its local header against the directory entry and
    // find the local extra field.
    if (unzOpenCurrentFile2(zip_, nullptr, nullptr, 1) != UNZ_OK) return ARCHIVE_CORRUPT;
    const int extra_length = unzGetLocalExtrafield(zip_, nullptr, 0);
    std::vector<std::uint8_t> extra(extra_length > 0 ? static_cast<std::size_t>(extra_length) : 0);
    const int extra_read =
        extra.empty() ? 0 : unzGetLocalExtrafield(zip_, extra.data(), static_cast<unsigned>(extra.size()));
    unzCloseCurrentFile(zip_);
    if (extra_length < 0 || extra_read != extra_length) return ARCHIVE_READ;

    Archive_Item record;
    record.index = Current_Index();
    // The name's bytes are taken whole, a NUL among them included, so that the unzip can see and
    // refuse it instead of writing under a shortened name.
    record.name = Clean_Item_Name(platform::From_Utf8(name));
    record.attributes = Item_Attributes(static_cast<std::uint32_t>(info.external_fa),
                                        static_cast<std::uint32_t>(info.version));
    // A size beyond 32 bits (a zip64 item) is shown as the largest one, never as what is left of it
    // after the cut, so that a check of the sizes does not take a huge item for a small one.
    record.packed_size = static_cast<std::uint32_t>(std::min<uLong>(info.compressed_size, UINT32_MAX));
    record.unpacked_size = static_cast<std::uint32_t>(std::min<uLong>(info.uncompressed_size, UINT32_MAX));
    Item_Times times = Dos_Item_Times(static_cast<std::uint32_t>(info.dosDate));
    // The DOS time has to come first: the extended block then replaces just those times its flags
    // name and its length holds.
    Apply_Extended_Timestamp(extra, times);
    record.access_time = times.access;
    record.creation_time = times.creation;
    record.write_time = times.write;

    // Stored only after the checks have passed, so a failed item does not replace the last good
    // record.
    cached_ = record;
    cached_index_ = index;
    item = std::move(record);
    return ARCHIVE_OK;
}

Archive_Result Archive_Reader::Find_Item(std::wstring_view name, bool ignore_case, std::int32_t* index,
                                         Archive_Item* item) {
    const std::string utf8 = platform::To_Utf8(name);
    // minizip takes names below 256 bytes, and a NUL would cut the name at c_str(). The search
    // compares the names as stored in the archive, before Clean_Item_Name.
    const bool found = utf8.size() < 256 && utf8.find('\0') == std::string::npos &&
                       unzLocateFile(zip_, utf8.c_str(), ignore_case ? 2 : 1) == UNZ_OK;
    if (!found) {
        if (index != nullptr) *index = -1;
        if (item != nullptr) {
            *item = Archive_Item{};
            item->index = -1;
        }
        return ARCHIVE_NOT_FOUND;
    }
    Close_Open_Item();
    const std::int32_t current = Current_Index();
    if (index != nullptr) *index = current;
    if (item != nullptr) return Get_Item(current, *item);
    return ARCHIVE_OK;
}

Archive_Result Archive_Reader::Unzip(std::int32_t index, void* target, std::uint32_t length,
                                     std::int32_t kind) {
    if (kind == ARCHIVE_KIND_MEMORY) return Unzip_To_Memory(index, target, length);
    if (kind != ARCHIVE_KIND_HANDLE && kind != ARCHIVE_KIND_FILE) return ARCHIVE_ARGS;
    Close_Open_Item();
    if (index < 0 || index >= count_) return ARCHIVE_ARGS;
    Archive_Item item;
    if (Archive_Result result = Get_Item(index, item); result != ARCHIVE_OK) return result;
    if (!Go_To(index)) return ARCHIVE_CORRUPT;
    if (kind == ARCHIVE_KIND_FILE) {
        return Unzip_To_File(index, item, std::wstring_view(static_cast<const wchar_t*>(target), length));
    }
    if (target == nullptr) return ARCHIVE_ARGS;
    if ((item.attributes & Archive_Attr_Folder) != 0) return ARCHIVE_OK;
    return Unzip_To_Stream(static_cast<std::FILE*>(target));
}

Archive_Result Archive_Reader::Unzip_To_File(std::int32_t, const Archive_Item& item,
                                             std::wstring_view target) {
    // The refusals come before the first folder is made, so a refused name leaves no trace on the
    // device.
    if (!Is_Safe_Target(target)) return ARCHIVE_NO_FILE;
    const bool absolute = Is_Absolute_Target(target);
    if (!absolute && !Stays_Under(base_folder_, std::wstring(base_folder_) + std::wstring(target))) {
        return ARCHIVE_NO_FILE;
    }
    const std::wstring_view root = absolute ? std::wstring_view() : std::wstring_view(base_folder_);

    if ((item.attributes & Archive_Attr_Folder) != 0) {
        if (absolute) {
            Create_Folder_Path({}, target);
        } else {
            Create_Folder_Path(root, target);
        }
        return ARCHIVE_OK;
    }

    const Split_Path split = Split_Target_Path(target);
    Create_Folder_Path(root, split.folder);
    const std::wstring full = std::wstring(root) + split.folder + split.file;
    Archive_Result result = ARCHIVE_OK;
    {
        // The inner block closes the file before it is deleted or given its time; a later close
        // could change the time again.
        platform::fs::Stream file = platform::fs::Open_Stream(full, "wb");
        if (!file) return ARCHIVE_NO_FILE;
        result = Unzip_To_Stream(file.get());
        // fwrite may only fill the buffer, so a full disk can first show at the flush.
        if (result == ARCHIVE_OK && std::fflush(file.get()) != 0) result = ARCHIVE_WRITE;
    }
    if (result != ARCHIVE_OK) {
        // A short or corrupt file must not stand under the item's name as if it were whole.
        (void)platform::fs::Delete_File(full);
        return result;
    }
    // The time goes on before the read-only attribute, which could stop the change.
    Set_Write_Time(full, item.write_time);
    if ((item.attributes & Archive_Attr_Read_Only) != 0) {
        (void)platform::fs::Set_File_Attributes(full, platform::fs::Attribute_Read_Only);
    }
    return ARCHIVE_OK;
}

// Unpacks the library's current item, so Go_To must have run. An error discards the piece it came
// with, the last piece is written before the end is honoured, and an empty piece without an end
// stops the loop, which would otherwise spin.
Archive_Result Archive_Reader::Unzip_To_Stream(std::FILE* stream) {
    if (!copy_buffer_) copy_buffer_ = std::make_unique<std::uint8_t[]>(Archive_Copy_Buffer_Size);
    Archive_Item_Data data;
    data.Open(zip_, Password());
    for (;;) {
        const Archive_Item_Data::Piece piece = data.Read(copy_buffer_.get(), Archive_Copy_Buffer_Size);
        if (piece.error != ARCHIVE_OK) return piece.error;
        if (piece.delivered > 0 &&
            std::fwrite(copy_buffer_.get(), 1, piece.delivered, stream) != piece.delivered) {
            return ARCHIVE_WRITE;
        }
        if (piece.end) return ARCHIVE_OK;
        if (piece.delivered == 0) return ARCHIVE_INFLATE;
    }
}

// Each call continues where the last one stopped. With a buffer of 16384 bytes, an item of 40000
// gives ARCHIVE_MORE twice and then ARCHIVE_OK with 7232 bytes. The byte count is not returned, so
// the caller takes it from the item's size.
Archive_Result Archive_Reader::Unzip_To_Memory(std::int32_t index, void* buffer, std::uint32_t length) {
    if (index != open_item_) {
        Close_Open_Item();
        if (index < 0 || index >= count_) return ARCHIVE_ARGS;
        if (!Go_To(index)) return ARCHIVE_CORRUPT;
        data_.Open(zip_, Password());
        open_item_ = index;
    }
    if (buffer == nullptr && length > 0) return ARCHIVE_ARGS;
    const Archive_Item_Data::Piece piece = data_.Read(static_cast<std::uint8_t*>(buffer), length);
    // A call that ends with data leaves the item open; one that delivers nothing closes it, and
    // the next call starts from the beginning.
    if (piece.delivered == 0 || piece.error != ARCHIVE_OK) Close_Open_Item();
    if (piece.error != ARCHIVE_OK) return piece.error;
    if (piece.end) return ARCHIVE_OK;
    return piece.delivered > 0 ? ARCHIVE_MORE : ARCHIVE_INFLATE;
}

}  // namespace launcher
