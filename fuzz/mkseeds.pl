#!/usr/bin/env perl
# Builds the fuzz seed corpus: every document of the examples and every document of the regress
# tree (standard inputs, input files, expected outputs, diagnostics and files alike), each
# behind the two option bytes that the fuzz target reads first.
# Usage: fuzz/mkseeds.pl OUTDIR   (run from the project root)
use strict;
use warnings;
use File::Find;

my $out = shift or die "usage: $0 OUTDIR\n";
mkdir $out unless -d $out;

# Option bytes given to the seeds in turn: plain pages, -t, no fill, -p with PostScript or PDF,
# a short page, JIS and two-byte output codes.
my @options = ([0x00, 0x00], [0x01, 0x00], [0x03, 0x00], [0x08, 0x00], [0x18, 0x00],
               [0x28, 0x00], [0x81, 0x00], [0x88, 0x04], [0x18, 0x03], [0x01, 0x40]);

sub slurp {
  my ($file) = @_;
  open(my $fh, '<:raw', $file) or die "$file: $!\n";
  local $/;
  my $text = <$fh>;
  return defined $text ? $text : '';
}

# The documents of the regress tree: every file but the case headers and the notes.
my @files;
find({no_chdir => 1, wanted => sub {
  push @files, $_ if -f $_ && !/\.case$/ && !/README\.md$/;
}}, 'tests/regress');
push @files, grep { -f } glob("examples/*");

my %docs;
for my $file (@files) {
  my $doc = slurp($file);
  $docs{$doc} = 1 if length($doc) >= 3;
}

my $n = 0;
for my $doc (sort keys %docs) {
  my ($a, $b) = @{$options[$n % @options]};
  my $name = sprintf("%s/seed%04d", $out, $n++);
  open(my $fh, '>:raw', $name) or die "$name: $!\n";
  print $fh chr($a), chr($b), $doc;
  close $fh;
}
print "$n seeds in $out\n";
