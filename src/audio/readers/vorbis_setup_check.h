#pragma once
// Whether libvorbis (1.3.7) can decode a Vorbis stream whose headers it has accepted,
// checked before it decodes a single packet. libvorbis parses a setup header with care
// but has faults behind that parse, each reached by a crafted stream:
// - A codebook whose code lengths make no prefix code (or whose values cannot be
//   built) fails when the decoder is set up (vorbis_synthesis_init), after the table
//   of built codebooks has been allocated and the failed one zeroed. libvorbisfile
//   answers OV_EBADLINK and, on its next read or seek, sets the decoder up again: the
//   table is there now, so the books are taken as built, and the residue decoder
//   divides by a zeroed book's dimension (SIGFPE in res0/res1/res2_inverse) or reads
//   through its null tables. Two changed bytes in a setup header do it.
// - A residue's stage book (as opposed to its classification book, which libvorbis
//   checks) may have a dimension of 0: residue type 0 divides by it.
// - A value-mapped book of type 1 with a dimension of 0 sends the computation of its
//   value count into an endless loop when the decoder is set up.
// Every other value of a setup header that libvorbis divides or indexes by is checked
// by its own parse (floor 0's books and bark map, floor 1's post list, a residue's
// classification book, the mappings' channels, the modes' mappings, the rate, the block
// sizes, the channel count).
#include <cstddef>
#include <cstdint>

typedef struct vorbis_info vorbis_info;

namespace cadenzo::vorbis_check {

// The setup header (the third header packet, type 5): false for a value-mapped codebook
// with a dimension of 0, or a header that cannot be walked to its last codebook.
bool codebooks_acceptable(const std::uint8_t* setup, std::size_t size);

// Sets a decoder up on `info` as libvorbisfile would before its first packet, then
// drops it: false when that fails. Once it succeeds, the link's codebooks are built
// and later set-ups only use them. Call only after codebooks_acceptable.
bool decoder_builds(vorbis_info* info);

}  // namespace cadenzo::vorbis_check
