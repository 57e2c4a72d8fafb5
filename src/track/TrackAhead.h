// The rule that keeps track laid ahead of the runner: at least three pieces
// and the track's ahead distance, each new piece chosen with the turn balance
// so far (left turns count up, right turns down, a junction as a left), and
// only the branch of a fork that is taken is extended. The runner lays by it
// every frame; the track walker of the benchmarks and checks does the same.
#pragma once

#include <functional>

class Track;
class TrackPiece;

// Lays from piece on; onAttachFailed is told each time no piece could be attached.
void LayTrackAhead(Track& track, TrackPiece* piece, float ahead, int length, int turn,
                   const std::function<void()>& onAttachFailed);
