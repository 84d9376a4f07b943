#!/usr/bin/env perl
# Builds the fuzz seed corpus: every document of the examples and every multi-line string
# literal of the end-to-end tests (inputs and expected outputs alike), each behind the two
# option bytes that the fuzz target reads first.
# Usage: fuzz/mkseeds.pl OUTDIR   (run from the project root)
use strict;
use warnings;

my $out = shift or die "usage: $0 OUTDIR\n";
mkdir $out unless -d $out;

# Option bytes given to the seeds in turn: plain pages, -t, no fill, -p with PostScript or PDF,
# a short page, JIS and two-byte output codes.
my @options = ([0x00, 0x00], [0x01, 0x00], [0x03, 0x00], [0x08, 0x00], [0x18, 0x00],
               [0x28, 0x00], [0x81, 0x00], [0x88, 0x04], [0x18, 0x03], [0x01, 0x40]);

sub unescape {
  my ($s) = @_;
  my %simple = (n => "\n", t => "\t", v => "\x0b", f => "\f", r => "\r", a => "\a",
                b => "\b", '\\' => '\\', '"' => '"', "'" => "'", '?' => '?');
  $s =~ s{\\(x[0-9A-Fa-f]+|[0-7]{1,3}|.)}{
    my $e = $1;
    $e =~ /^x(.+)/ ? chr(hex($1) & 0xFF)
      : $e =~ /^[0-7]/ ? chr(oct($e) & 0xFF)
      : exists $simple{$e} ? $simple{$e} : $e
  }ge;
  return $s;
}

# The string literals of a C++ source, adjacent literals joined as the compiler joins them.
sub literals {
  my ($text) = @_;
  my @found;
  my $current;
  while ($text =~ m{\G(?:(\s+)|(//[^\n]*)|R"([^(]*)\((.*?)\)\3"|"((?:[^"\\\n]|\\.)*)"|(.))}gsc) {
    if (defined $4) {
      $current = (defined $current ? $current : '') . $4;
    } elsif (defined $5) {
      $current = (defined $current ? $current : '') . unescape($5);
    } elsif (defined $6) {
      push @found, $current if defined $current;
      undef $current;
    }
  }
  push @found, $current if defined $current;
  return @found;
}

my %docs;
for my $file (glob("tests/e2e/*.cpp")) {
  open(my $fh, '<:raw', $file) or die "$file: $!\n";
  local $/;
  my $text = <$fh>;
  for my $lit (literals($text)) {
    $docs{$lit} = 1 if length($lit) >= 3 && $lit =~ /\n/;
  }
}
for my $file (glob("examples/*")) {
  next unless -f $file;
  open(my $fh, '<:raw', $file) or die "$file: $!\n";
  local $/;
  $docs{<$fh>} = 1;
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
